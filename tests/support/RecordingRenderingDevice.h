#pragma once

#include "BRyRenderingDevice.h"
#include "BRyRenderingDeviceContext.h"
#include "RyPlacement.h"
#include "core/CRyLibraryExtNamed.h"
#include "tests/support/RecordingRenderingInterfaces.h"

namespace qvettest {

// An extension that makes rendering devices of its own subtype whose
// contexts hand out the recording frame, window and cursor interfaces of one
// call log, so that a test sees everything a scene or a window hands a
// device. Register it ahead of the built-ins (registerAheadOfBuiltIns) and
// let it outlive the library's shut-down; devices of other subtypes go on to
// the built-in extensions.
class RecordingDeviceExtension : public CRyLibraryExtNamed {
public:
    enum { DEVICE_SUBTYPE = 902 };

    RecordingDeviceExtension(IRyCRT* crt, RenderingCallLog& log)
        : CRyLibraryExtNamed(crt, "RecordingDevice", "Tests", __FILE__, __LINE__), m_crt(crt), m_log(log)
    {
    }

    BRyRenderingDevice* createRenderingDevice(int type, int id, int worldId) override
    {
        return type == DEVICE_SUBTYPE ? ryPlacementNew<Device>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId)
                                      : nullptr;
    }
    // The library asks only the extension that made the parent device.
    BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int parentId, int contextId) override
    {
        return ryPlacementNew<Context>(m_crt, 0, __FILE__, __LINE__, m_crt, m_log, contextId, parentId, worldId);
    }
    int deleteRenderingDevice(BRyRenderingDevice* device) override { return unmake(device); }
    int deleteRenderingDeviceContext(BRyRenderingDeviceContext* context) override { return unmake(context); }

private:
    class Device : public BRyRenderingDevice {
    public:
        Device(IRyCRT* crt, int id, int worldId) : BRyRenderingDevice(crt, DEVICE_SUBTYPE, id, worldId) {}
        IRyRenderingInterface* getInterface(int) override { return nullptr; }
    };

    class Context : public BRyRenderingDeviceContext {
    public:
        Context(IRyCRT* crt, RenderingCallLog& log, int id, int parentId, int worldId)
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

    template <class T>
    int unmake(T* object)
    {
        if (object == nullptr) {
            return 1;
        }
        ryPlacementDelete(m_crt, object, 0, __FILE__, __LINE__);
        return 0;
    }

    IRyCRT* m_crt;
    RenderingCallLog& m_log;
};

} // namespace qvettest
