#pragma once

class BRyDebugAttribute;

// What an attribute knows of the node it belongs to: it announces itself,
// its changes and its end.
class IRyDebugAttributeObserver {
public:
    virtual ~IRyDebugAttributeObserver() {}                          // slot 0
    virtual void attributeAdded(BRyDebugAttribute* attribute) = 0;   // slot 1
    virtual void attributeRemoved(BRyDebugAttribute* attribute) = 0; // slot 2
    virtual void changed() = 0;                                      // slot 3
};
