#pragma once

#include <cstdint>
#include <mutex>

#include "platform/user32/KeyTable.h"
#include "platform/win32/user32.h"

namespace qvet::platform {

// The physical keyboard and mouse: what the keys and buttons are doing at
// this moment, whatever the queues have delivered so far.
class InputDevices {
public:
    static InputDevices& instance();

    void setKey(int virtualKey, bool down);
    SHORT keyState(int virtualKey) const;
    bool isKeyDown(int virtualKey) const;

    POINT cursor() const;
    void setCursor(POINT position);

    // Decides whether a button press makes a double click: a second press of
    // the same button on the same window within the double-click time and
    // within half the double-click rectangle of the first. The third press
    // starts over.
    bool pressMakesDoubleClick(HWND window, int button, POINT position, std::int64_t timeMs);

    void clear();

    static constexpr UINT kDoubleClickTimeMs = 500;
    static constexpr int kDoubleClickWidth = 4;
    static constexpr int kDoubleClickHeight = 4;

private:
    mutable std::mutex m_mutex;
    KeyTable m_keys;
    POINT m_cursor{0, 0};
    bool m_clickPending = false;
    HWND m_clickWindow = nullptr;
    int m_clickButton = -1;
    POINT m_clickPosition{0, 0};
    std::int64_t m_clickTimeMs = 0;
};

} // namespace qvet::platform
