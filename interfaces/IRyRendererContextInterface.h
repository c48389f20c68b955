#pragma once

#include <cstdint>

// The base of the typed interfaces a renderer context hands out. Slot 0 of
// every one of them deletes the whole context.
class IRyRendererContextInterface {
public:
    virtual ~IRyRendererContextInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyRendererContextInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
