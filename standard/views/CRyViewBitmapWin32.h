#pragma once

#include "BRyView.h"
#include "IRyViewEventHandler.h"
#include "IRyViewInterfaceBitmapWin32.h"
#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceScreen.h"
#include "platform/win32/gdi32.h"

#include <cstdint>

class BRyRuntime;

namespace Molvane {

class CRyViewBitmapWin32;

// The bitmap view's screen: its memory DC; no window, no invalidation.
class CRyViewInterfaceScreenBitmapWin32 : public IRyViewInterfaceScreen {
public:
    explicit CRyViewInterfaceScreenBitmapWin32(CRyViewBitmapWin32* view) : m_view(view) {}

    HDC getDC() override;
    std::int32_t releaseDC(HDC dc) override;
    std::int32_t createWindow(std::int32_t partialUpdates) override;
    std::int32_t destroyWindow() override;
    std::int32_t invalidate(const char* reason) override;
    std::int32_t invalidateRect(const CRyRect* rect, const char* reason) override;
    std::int32_t validateRect(const CRyRect* rect) override;
    std::int32_t setMouseShape(std::int32_t shape) override;
    std::int32_t cursorChanged() override;

private:
    CRyViewBitmapWin32* m_view;
};

class CRyViewInterfaceBitmapWin32 : public IRyViewInterfaceBitmapWin32 {
public:
    explicit CRyViewInterfaceBitmapWin32(CRyViewBitmapWin32* view) : m_view(view) {}

    std::int32_t setSize(std::int32_t width, std::int32_t height) override;
    std::int32_t getSize(std::int32_t* width, std::int32_t* height) override;
    std::int32_t setBitsPerPixel(std::int32_t bits) override;
    std::int32_t getBitsPerPixel(std::int32_t* bits) override;
    std::int32_t getPixel(std::int32_t x, std::int32_t y, std::uint8_t* red, std::uint8_t* green,
                          std::uint8_t* blue) override;
    std::int32_t writeFile(const char* path) override;
    std::int32_t copyToClipboard() override;
    std::int32_t render() override;
    std::int32_t getBits(void** pixels, BITMAPINFO** info) override;

private:
    CRyViewBitmapWin32* m_view;
};

class CRyViewInterfaceBitmapEventSink : public IRyViewInterfaceEventSink {
public:
    explicit CRyViewInterfaceBitmapEventSink(CRyViewBitmapWin32* view) : m_view(view) {}

    std::int32_t registerHandler(IRyViewEventHandler* handler) override;
    std::int32_t unregisterHandler(IRyViewEventHandler* handler) override;

private:
    CRyViewBitmapWin32* m_view;
};

// The off-screen view (view subtype 3): a DIB section selected into a memory
// DC that GL draws into. The host sets size and depth before a rendering
// device attaches (the attach takes the memory DC, which then stays the
// same for the view's life), asks for full repaints with render, and reads
// the image as pixels, a BMP file or the clipboard's CF_DIB.
class CRyViewBitmapWin32 : public BRyView {
public:
    enum { SUBTYPE = 3 };

    CRyViewBitmapWin32(BRyRuntime* runtime, int id, int worldId);
    ~CRyViewBitmapWin32() override;

    // 1 screen, 4 event sink, 6 bitmap interface; anything else is
    // reported and null.
    IRyViewInterface* getInterface(int interfaceType) override;

    HDC memoryDC() const { return m_memoryDC; }

    std::int32_t registerHandler(IRyViewEventHandler* handler);
    std::int32_t unregisterHandler(IRyViewEventHandler* handler);

    std::int32_t setSize(std::int32_t width, std::int32_t height);
    std::int32_t getSize(std::int32_t* width, std::int32_t* height);
    std::int32_t setBitsPerPixel(std::int32_t bits);
    std::int32_t getBitsPerPixel(std::int32_t* bits);
    std::int32_t getPixel(std::int32_t x, std::int32_t y, std::uint8_t* red, std::uint8_t* green,
                          std::uint8_t* blue);
    std::int32_t writeFile(const char* path);
    std::int32_t copyToClipboard();
    std::int32_t render();
    std::int32_t getBits(void** pixels, BITMAPINFO** info);

    // An error report at the line of this file's caller.
    void reportError(int line) const;

private:
    // A new section of the size and depth in place of the old one, on the
    // memory DC made the first time; false, with the view as it was, when
    // the DC or the section is refused.
    bool recreateBitmap(std::int32_t width, std::int32_t height, std::int32_t bits);
    void releaseBitmap();
    std::uint64_t imageBytes() const;

    CRyViewInterfaceScreenBitmapWin32 m_screen;
    CRyViewInterfaceBitmapWin32 m_bitmapInterface;
    CRyViewInterfaceBitmapEventSink m_sink;
    IRyViewEventHandler* m_handler = nullptr;
    std::int32_t m_width = 640;
    std::int32_t m_height = 480;
    std::int32_t m_bitsPerPixel = 24;
    HBITMAP m_section = nullptr;
    HGDIOBJ m_replaced = nullptr;
    HDC m_memoryDC = nullptr;
    BITMAPINFO m_info{};
    BITMAPFILEHEADER m_fileHeader{};
    std::uint8_t* m_pixels = nullptr;
    BRyRuntime* m_runtime;
};

} // namespace Molvane
