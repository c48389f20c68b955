#pragma once

#include <cstdint>

// The base of the typed interfaces a resource manager hands out. The
// interface id follows the table of operations; callers verify it with the
// cast of the interface they expect.
class IRyResourceManagerInterface {
public:
    virtual ~IRyResourceManagerInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyResourceManagerInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
