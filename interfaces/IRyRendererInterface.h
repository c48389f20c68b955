#pragma once

#include <cstdint>

// The base of the typed interfaces a renderer hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyRendererInterface {
public:
    virtual ~IRyRendererInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyRendererInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
