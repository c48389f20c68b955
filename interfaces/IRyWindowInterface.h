#pragma once

#include <cstdint>

// The base of the typed interfaces a window hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyWindowInterface {
public:
    virtual ~IRyWindowInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyWindowInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
