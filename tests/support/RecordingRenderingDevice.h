#pragma once

#include "BRyRenderingDeviceContext.h"
#include "tests/support/RecordingRenderingInterfaces.h"
#include "tests/support/TestDeviceExtension.h"

namespace qvettest {

// A rendering-device context whose frame, window and cursor interfaces
// record into one call log, so that a test sees everything a scene or a
// window hands a device.
class RecordingDeviceContext : public BRyRenderingDeviceContext {
public:
    RecordingDeviceContext(IRyCRT* crt, RenderingCallLog& log, int id, int parentId, int worldId)
        : BRyRenderingDeviceContext(crt, id, parentId, worldId), m_log(log), m_frame(log), m_window(log), m_cursor(log)
    {
    }

    // As the log's handout for the type says; a wrong type is another of
    // the three interfaces.
    IRyRenderingInterface* getInterface(int type) override
    {
        IRyRenderingInterface* served = nullptr;
        IRyRenderingInterface* other = nullptr;
        switch (type) {
        case IRyRenderingInterface::TYPE_WINDOW: served = &m_window; other = &m_frame; break;
        case IRyRenderingInterface::TYPE_FRAME: served = &m_frame; other = &m_window; break;
        case IRyRenderingInterface::TYPE_CURSOR: served = &m_cursor; other = &m_frame; break;
        default: return nullptr;
        }
        switch (m_log.handout(type)) {
        case RenderingCallLog::Handout::Withheld: return nullptr;
        case RenderingCallLog::Handout::WrongType: return other;
        default: return served;
        }
    }

private:
    RenderingCallLog& m_log;
    RecordingRenderingFrame m_frame;
    RecordingRenderingWindow m_window;
    RecordingRenderingCursor m_cursor;
};

// The extension of recording devices: devices of subtype 902, whose contexts
// all record into the log it is given.
class RecordingDeviceExtension : public TestDeviceExtension<RecordingDeviceContext, RenderingCallLog> {
public:
    enum { DEVICE_SUBTYPE = 902 };

    RecordingDeviceExtension(IRyCRT* crt, RenderingCallLog& log)
        : TestDeviceExtension(crt, "RecordingDevice", DEVICE_SUBTYPE, log)
    {
    }
};

} // namespace qvettest
