#pragma once

#include <cstdint>

// The base of the typed interfaces a rendering device or its context hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect.
class IRyRenderingInterface {
public:
    // Type codes of the interfaces a rendering-device context hands out.
    enum {
        TYPE_WINDOW = 2,
        TYPE_PICKER = 5,
        TYPE_CURSOR = 6,
        TYPE_FRAME = 7,
        TYPE_OPENGL_SETTINGS = 8
    };

    virtual ~IRyRenderingInterface() {}

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyRenderingInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
