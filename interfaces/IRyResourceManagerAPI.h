#pragma once

#include "IRyCRT.h"
#include "IRyResourceManagerInterface.h"

class BRyResource;

// The interface (id 1) through which the library reaches a resource
// manager: it finds resources by handle, and is handed the library's manager
// interface once, right after the manager was registered.
class IRyResourceManagerAPI : public IRyResourceManagerInterface {
public:
    enum { INTERFACE_ID = 1 };

    // What the library offers a resource manager.
    class IRyManagerInterface {
    public:
        virtual ~IRyManagerInterface() {}                                     // slot 0
        // A new library-wide resource handle, 0 when none can be issued.
        virtual int registerResource(int worldId, int managerId) = 0;        // slot 1
        virtual int reservedManagerSlot2(int first, int second, int third) = 0; // slot 2, answers 1
    };

    virtual BRyResource* findResource(int handle) = 0;                       // slot 1
    // 1 when a manager interface is already set, else kept and 0.
    virtual int setManager(IRyManagerInterface* manager) = 0;                // slot 2

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyResourceManagerAPI* cast(IRyCRT* crt, IRyResourceManagerInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyResourceManagerAPI*>(candidate);
    }

protected:
    IRyResourceManagerAPI() : IRyResourceManagerInterface(INTERFACE_ID) {}
};
