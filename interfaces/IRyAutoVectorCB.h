#pragma once

// Element callbacks a host vector uses to construct, destroy and copy the
// fixed-size elements it stores. The library's CRyAutoVector implements them;
// the host calls them from IRyCRTVector.
class IRyAutoVectorCB {
public:
    virtual ~IRyAutoVectorCB() {}
    virtual void construct(void* element) = 0;
    virtual void destroy(void* element) = 0;
    virtual void copy(void* destination, const void* source) = 0;
};
