/*
 * Holds the key table, the cursor position and the last button press for the whole process, with
 * one mutex around every access. The double-click test carries state from one press to the next,
 * so it must be called once per press and in order.
 */
#include "platform/user32/InputDevices.h"

#include <cstdlib>


namespace qvet::platform {

InputDevices& InputDevices::instance()
{
    static InputDevices* devices = new InputDevices;
    return *devices;
}

void InputDevices::setKey(int virtualKey, bool down)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keys.setDown(virtualKey, down);
}

SHORT InputDevices::keyState(int virtualKey) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keys.query(virtualKey);
}

bool InputDevices::isKeyDown(int virtualKey) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keys.isDown(virtualKey);
}

POINT InputDevices::cursor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cursor;
}

void InputDevices::setCursor(POINT position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cursor = position;
}

bool InputDevices::pressMakesDoubleClick(HWND window, int button, POINT position, std::int64_t timeMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Half of 4 allows 2 pixels each way: after a press at (10, 10) at 1000 ms, one at (12, 8) at
    // 1500 ms still pairs, while one at x = 13 does not.
    const bool isDouble = m_clickPending && m_clickWindow == window && m_clickButton == button &&
        timeMs - m_clickTimeMs <= kDoubleClickTimeMs &&
        std::abs(position.x - m_clickPosition.x) <= kDoubleClickWidth / 2 &&
        std::abs(position.y - m_clickPosition.y) <= kDoubleClickHeight / 2;
    if (isDouble) {
        m_clickPending = false;
    } else {
        // A press that does not pair becomes the new first press.
        m_clickPending = true;
        m_clickWindow = window;
        m_clickButton = button;
        m_clickPosition = position;
        m_clickTimeMs = timeMs;
    }
    return isDouble;
}

void InputDevices::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keys.clear();
    m_cursor = POINT{0, 0};
    // The other click fields are read only while this flag is set, so they can keep old values.
    m_clickPending = false;
}

} // namespace qvet::platform
