#pragma once

#include <cstdint>

// The base of the typed interfaces an interactor hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyInteractorInterface {
public:
    virtual ~IRyInteractorInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyInteractorInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
