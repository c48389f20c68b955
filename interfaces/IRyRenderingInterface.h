#pragma once

#include <cstdint>

// The base of the typed interfaces a rendering device or its context hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyRenderingInterface {
public:
    virtual ~IRyRenderingInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyRenderingInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
