#pragma once

#include <cstdint>

// The base of the typed interfaces an index context hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyIndexContextInterface {
public:
    virtual ~IRyIndexContextInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyIndexContextInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
