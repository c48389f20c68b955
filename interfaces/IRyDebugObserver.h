#pragma once

class CRyDebugNode;

// Implemented by the host and attached to a node to watch it. Every call
// names the node that changed first. Slot 0 is a virtual destructor, which a
// host declares as one (two table entries under the Itanium C++ ABI; see
// IRyCRT.h).
class IRyDebugObserver {
public:
    virtual ~IRyDebugObserver() {}                                            // slot 0, not called
    virtual void changed(CRyDebugNode* node) = 0;                             // slot 1
    virtual void childAdded(CRyDebugNode* node, CRyDebugNode* child) = 0;     // slot 2
    virtual void childRemoved(CRyDebugNode* node, CRyDebugNode* child) = 0;   // slot 3
    virtual void destroyed(CRyDebugNode* node) = 0;                           // slot 4
};
