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
        : BRyRenderingDeviceContext(crt, id, parentId, worldId), m_frame(log), m_window(log), m_cursor(log)
    {
    }

    IRyRenderingInterface* getInterface(int type) override
    {
        switch (type) {
        case IRyRenderingInterface::TYPE_WINDOW: return &m_window;
        case IRyRenderingInterface::TYPE_FRAME: return &m_frame;
        case IRyRenderingInterface::TYPE_CURSOR: return &m_cursor;
        default: return nullptr;
        }
    }

private:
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
