#pragma once

#include "BRyView.h"
#include "IRyViewInterfaceScreen.h"
#include "RyPlacement.h"
#include "core/CRyLibraryExtNamed.h"
#include "platform/win32/windows_api.h"

#include <cstdint>

// Views for the WGL tests until the library's own views are there: a view
// with a popup window of its own (as the Win32 view), one over a window
// the test owns (as an external view), one over a memory DC with a DIB
// section (as the bitmap view), views of the subtypes that have no surface,
// and one whose screen interface carries the wrong type. Each is made for
// a create type of its own and given the subtype it stands for.
class TestViewExtension : public CRyLibraryExtNamed {
public:
    enum Type {
        OWN_WINDOW = 951,   // subtype 1
        HOST_WINDOW = 952,  // subtype 2, over TestView::hostWindow
        BITMAP = 953,       // subtype 3
        NO_SURFACE = 950,   // subtype 0
        RESERVED = 954,     // subtype 4
        WRONG_SCREEN = 955, // subtype 1, screen interface of type 2
        OTHER = 956         // subtype 7
    };

    class TestView;

    class Screen : public IRyViewInterfaceScreen {
    public:
        explicit Screen(TestView* view) : m_view(view) {}
        HDC getDC() override;
        std::int32_t releaseDC(HDC dc) override;
        std::int32_t createWindow(std::int32_t partialUpdates) override;
        std::int32_t destroyWindow() override;
        std::int32_t invalidate(const char*) override { return 0; }
        std::int32_t invalidateRect(const CRyRect*, const char*) override { return 0; }
        std::int32_t validateRect(const CRyRect*) override { return 0; }
        std::int32_t setMouseShape(std::int32_t) override { return 0; }
        std::int32_t cursorChanged() override { return 0; }

    private:
        TestView* m_view;
    };

    class WrongScreen : public IRyViewInterface {
    public:
        WrongScreen() : IRyViewInterface(RY_VIEW_INTERFACE_EXTERNAL_INIT) {}
    };

    class TestView : public BRyView {
    public:
        TestView(IRyCRT* crt, int type, int subtype, int id, int worldId);
        ~TestView() override;
        IRyViewInterface* getInterface(int interfaceType) override;

        int type;
        Screen screen{this};
        WrongScreen wrongScreen;
        int width = 64;
        int height = 48;
        // The window made by createWindow, or the host's.
        HWND window = nullptr;
        HWND hostWindow = nullptr;
        HDC memoryDC = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ replaced = nullptr;
        std::uint8_t* bits = nullptr;
        // Set by a test: the next calls answer failure.
        bool failCreate = false;
        bool failDestroy = false;
        bool noDC = false;
        int lastPartialUpdates = -1;
    };

    explicit TestViewExtension(IRyCRT* crt) : CRyLibraryExtNamed(crt, "TestViews", "Tests", __FILE__, __LINE__), m_crt(crt)
    {
    }

    BRyView* createView(int type, int id, int worldId) override;
    int deleteView(BRyView* view) override;

private:
    IRyCRT* m_crt;
};
