#pragma once

#include <cstdint>

// A resource held by a resource manager and found through the library by
// its resource id. The interface id after the table of operations says what
// the resource is; 1 is a texture (IRyResourceTexture).
class BRyResource {
public:
    virtual ~BRyResource() {}                                  // slot 0

    BRyResource(const BRyResource&) = delete;
    BRyResource& operator=(const BRyResource&) = delete;

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit BRyResource(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
