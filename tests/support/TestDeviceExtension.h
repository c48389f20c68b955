#pragma once

#include "BRyRenderingDevice.h"
#include "BRyRenderingDeviceContext.h"
#include "RyPlacement.h"
#include "core/CRyLibraryExtNamed.h"

namespace qvettest {

// An extension that makes rendering devices of one subtype of its own,
// serving no interface, whose contexts are Context objects built with
// (crt, shared, context id, parent id, world id): what the contexts hand
// out is the test's choice. Register it ahead of the built-ins
// (registerAheadOfBuiltIns) and let it outlive the library's shut-down;
// devices of other subtypes go on to the built-in extensions.
template <class Context, class Shared>
class TestDeviceExtension : public CRyLibraryExtNamed {
public:
    TestDeviceExtension(IRyCRT* crt, const char* name, int subtype, Shared& shared)
        : CRyLibraryExtNamed(crt, name, "Tests", __FILE__, __LINE__), m_crt(crt), m_subtype(subtype), m_shared(shared)
    {
    }

    BRyRenderingDevice* createRenderingDevice(int type, int id, int worldId) override
    {
        return type == m_subtype ? ryPlacementNew<Device>(m_crt, 0, __FILE__, __LINE__, m_crt, type, id, worldId)
                                 : nullptr;
    }
    // The library asks only the extension that made the parent device.
    BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int parentId, int contextId) override
    {
        return ryPlacementNew<Context>(m_crt, 0, __FILE__, __LINE__, m_crt, m_shared, contextId, parentId, worldId);
    }
    int deleteRenderingDevice(BRyRenderingDevice* device) override { return unmake(device); }
    int deleteRenderingDeviceContext(BRyRenderingDeviceContext* context) override { return unmake(context); }

private:
    class Device : public BRyRenderingDevice {
    public:
        Device(IRyCRT* crt, int subtype, int id, int worldId) : BRyRenderingDevice(crt, subtype, id, worldId) {}
        IRyRenderingInterface* getInterface(int) override { return nullptr; }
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
    int m_subtype;
    Shared& m_shared;
};

} // namespace qvettest
