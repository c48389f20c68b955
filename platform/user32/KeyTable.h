#pragma once

#include <array>

#include "platform/win32/user32.h"

namespace qvet::platform {

// Up/down and toggle state of the 256 virtual keys. Shift, Control and Alt
// are kept per side; the generic key reads as down while either side is
// down, and setting a generic key sets its left side.
class KeyTable {
public:
    void setDown(int virtualKey, bool down);
    bool isDown(int virtualKey) const;
    // 0x8000 while down, plus 1 while toggled: what GetKeyState answers.
    SHORT query(int virtualKey) const;
    void clear() { m_state.fill(0); }

    // VK_LSHIFT for VK_SHIFT and so on; other keys unchanged.
    static int sideKey(int virtualKey);
    // VK_SHIFT for VK_LSHIFT and VK_RSHIFT and so on; other keys unchanged.
    static int genericKey(int virtualKey);

private:
    static constexpr unsigned char kDown = 0x80;
    static constexpr unsigned char kToggled = 0x01;
    std::array<unsigned char, 256> m_state{};
};

} // namespace qvet::platform
