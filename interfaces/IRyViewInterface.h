#pragma once

#include <cstdint>

// The base of the typed interfaces a view hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyViewInterface {
public:
    virtual ~IRyViewInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyViewInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
