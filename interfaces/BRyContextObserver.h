#pragma once

class BRyNotifyReason;

// Told of the notices sent to one scene context. Registered through the
// world's addObserver; the library does not own it and calls it only while
// it is registered.
class BRyContextObserver {
public:
    virtual ~BRyContextObserver() {}                                                     // slot 0
    // The answer is the observer's own; the library does not look at it.
    virtual int onNotify(int objectId, int contextId, const BRyNotifyReason* reason) = 0; // slot 1
};
