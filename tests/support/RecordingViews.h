#pragma once

#include "BRyView.h"
#include "IRyViewEventHandler.h"
#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceScreen.h"
#include "RyPlacement.h"
#include "standard/CRyLibExtMolvane.h"
#include "tests/support/RecordingRenderingInterfaces.h"

#include <string>

namespace qvettest {

// A view of any subtype whose screen records every call into a rendering
// call log (so that a test sees the order across the device's interfaces
// and the screen) and whose event sink keeps the one handler registered,
// for the test to push events into. Like the Win32 view it tells a handler
// still registered when it is deleted that its window is destroyed.
class RecordingView : public BRyView {
public:
    RecordingView(IRyCRT* crt, RenderingCallLog& log, int subtype, int id, int worldId)
        : BRyView(crt, subtype, id, worldId), m_screen(log, id), m_sink(log)
    {
    }
    ~RecordingView() override
    {
        if (IRyViewEventHandler* handler = m_sink.handler) {
            m_sink.handler = nullptr;
            handler->onDestroy();
        }
    }

    IRyViewInterface* getInterface(int type) override
    {
        switch (type) {
        case IRyViewInterfaceScreen::INTERFACE_ID: return &m_screen;
        case IRyViewInterfaceEventSink::INTERFACE_ID: return &m_sink;
        default: return nullptr;
        }
    }

    // The registered handler; null for none.
    IRyViewEventHandler* handler() const { return m_sink.handler; }

private:
    class Screen : public IRyViewInterfaceScreen {
    public:
        Screen(RenderingCallLog& log, std::int32_t viewId) : m_log(log), m_viewId(viewId) {}
        HDC getDC() override
        {
            m_log.record("getDC", {}).viewId = m_viewId;
            return nullptr;
        }
        std::int32_t releaseDC(HDC) override { return record("releaseDC", {}); }
        std::int32_t createWindow(std::int32_t partialUpdates) override
        {
            return record("createWindow", {double(partialUpdates)});
        }
        std::int32_t destroyWindow() override { return record("destroyWindow", {}); }
        std::int32_t invalidate(const char* reason) override { return record("invalidate", {}, reason); }
        std::int32_t invalidateRect(const CRyRect* rect, const char* reason) override
        {
            return record("invalidateRect", rectangle(rect), reason);
        }
        std::int32_t validateRect(const CRyRect* rect) override { return record("validateRect", rectangle(rect)); }
        std::int32_t setMouseShape(std::int32_t shape) override { return record("setMouseShape", {double(shape)}); }
        std::int32_t cursorChanged() override { return record("cursorChanged", {}); }

    private:
        static std::vector<double> rectangle(const CRyRect* rect)
        {
            return rect == nullptr ? std::vector<double>{}
                                   : std::vector<double>{double(rect->left), double(rect->top),
                                                         double(rect->right), double(rect->bottom)};
        }
        std::int32_t record(const char* operation, std::vector<double> arguments, const char* text = nullptr)
        {
            RecordedRenderingCall& call = m_log.record(operation, std::move(arguments));
            call.text = text != nullptr ? text : "";
            call.viewId = m_viewId;
            return m_log.answer(operation);
        }
        RenderingCallLog& m_log;
        std::int32_t m_viewId;
    };

    class Sink : public IRyViewInterfaceEventSink {
    public:
        explicit Sink(RenderingCallLog& log) : m_log(log) {}
        std::int32_t registerHandler(IRyViewEventHandler* added) override
        {
            m_log.record("registerHandler", {});
            handler = added;
            return 0;
        }
        // Only the registered handler is taken off.
        std::int32_t unregisterHandler(IRyViewEventHandler* removed) override
        {
            m_log.record("unregisterHandler", {});
            if (removed != handler) {
                return 1;
            }
            handler = nullptr;
            return 0;
        }

        IRyViewEventHandler* handler = nullptr;

    private:
        RenderingCallLog& m_log;
    };

    Screen m_screen;
    Sink m_sink;
};

// The standard extension with recording views in place of its own: views of
// every subtype from 0 to 9 record into one log, and every other kind is made
// by the standard extension as usual. Registered in place of the built-in
// standard extension (registerInPlaceOfStandard), so that it answers the view
// subtypes the built-in one makes whatever order the store scans in. It must
// outlive the library's shut-down.
class RecordingViewExtension : public CRyLibraryExtMolvane {
public:
    RecordingViewExtension(IRyCRT* crt, RenderingCallLog& log) : CRyLibraryExtMolvane(crt), m_crt(crt), m_log(log) {}

    BRyView* createView(int type, int id, int worldId) override
    {
        return type >= 0 && type <= 9
                   ? ryPlacementNew<RecordingView>(m_crt, 0, __FILE__, __LINE__, m_crt, m_log, type, id, worldId)
                   : nullptr;
    }
    int deleteView(BRyView* view) override
    {
        if (view == nullptr) {
            return 1;
        }
        ryPlacementDelete(m_crt, view, 0, __FILE__, __LINE__);
        return 0;
    }

private:
    IRyCRT* m_crt;
    RenderingCallLog& m_log;
};

} // namespace qvettest
