/*
 * Stores a down bit and a toggle bit for each virtual key. A change goes to the side key first,
 * and the generic Shift, Control or Alt entry is then worked out from both sides.
 */
#include "platform/user32/KeyTable.h"

namespace qvet::platform {

int KeyTable::sideKey(int virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return virtualKey;
    }
}

int KeyTable::genericKey(int virtualKey)
{
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return virtualKey;
    }
}

void KeyTable::setDown(int virtualKey, bool down)
{
    // The mask keeps the index within the 256 entries.
    const int key = sideKey(virtualKey & 0xff);
    unsigned char& state = m_state[static_cast<std::size_t>(key)];
    // Only a change from up to down flips the toggle, so repeated presses of a held key leave it
    // alone.
    if (down && !(state & kDown)) {
        state ^= kToggled;
    }
    state = static_cast<unsigned char>(down ? (state | kDown) : (state & ~kDown));

    const int generic = genericKey(key);
    if (generic != key) {
        const int left = sideKey(generic);
        // The right key's code directly follows the left one's for all three pairs.
        const int right = left + 1;
        unsigned char& genericState = m_state[static_cast<std::size_t>(generic)];
        const bool eitherDown = (m_state[static_cast<std::size_t>(left)] & kDown) ||
            (m_state[static_cast<std::size_t>(right)] & kDown);
        // Pressing the second side while the first is held does not flip the generic toggle.
        if (eitherDown && !(genericState & kDown)) {
            genericState ^= kToggled;
        }
        genericState = static_cast<unsigned char>(eitherDown ? (genericState | kDown) : (genericState & ~kDown));
    }
}

bool KeyTable::isDown(int virtualKey) const
{
    return (m_state[static_cast<std::size_t>(virtualKey & 0xff)] & kDown) != 0;
}

SHORT KeyTable::query(int virtualKey) const
{
    const unsigned char state = m_state[static_cast<std::size_t>(virtualKey & 0xff)];
    int value = 0;
    if (state & kDown) {
        value |= 0x8000;
    }
    if (state & kToggled) {
        value |= 1;
    }
    // 0x8000 becomes the sign bit, so a held key reads as negative: 0x8001 gives -32767.
    return static_cast<SHORT>(static_cast<std::uint16_t>(value));
}

} // namespace qvet::platform
