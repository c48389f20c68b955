#pragma once

#include <cstdint>

// The base of the typed interfaces a layer; its id is the layer type hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyLayerInterface {
public:
    virtual ~IRyLayerInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyLayerInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
