#pragma once

// A user handler of an interactor that logs every call, with a text the
// test gives for the window's camera at the time, and may run an action on
// one call.
#include "IRyInteractorUserHandler.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace interactortest {

// What the views, window cursors and user handler were told, in order.
using EventLog = std::vector<std::string>;

template <class... Parts>
std::string line(const Parts&... parts)
{
    std::ostringstream out;
    const char* separator = "";
    ((out << separator << parts, separator = " "), ...);
    return out.str();
}

// A user handler that logs every call with the camera of the window's main
// view as it was then, and may run an action once, on a given call.
class LoggingUserHandler : public IRyInteractorUserHandler {
public:
    LoggingUserHandler(EventLog& log, std::function<std::string(int)> cameraOf) : m_log(log), m_cameraOf(cameraOf) {}

    std::int32_t buttonDown(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t b) override
    {
        return add(win, line("buttonDown", w, i, win, b));
    }
    std::int32_t buttonUp(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t b) override
    {
        return add(win, line("buttonUp", w, i, win, b));
    }
    std::int32_t doubleClick(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t b) override
    {
        return add(win, line("doubleClick", w, i, win, b));
    }
    std::int32_t wheel(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t d) override
    {
        return add(win, line("wheel", w, i, win, d));
    }
    std::int32_t mouseMove(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t x, std::int32_t y,
                           std::int32_t x2, std::int32_t y2) override
    {
        return add(win, line("mouseMove", w, i, win, x, y, x2, y2));
    }
    std::int32_t mouseEnter(std::int32_t w, std::int32_t i, std::int32_t win) override
    {
        return add(win, line("mouseEnter", w, i, win));
    }
    std::int32_t mouseLeave(std::int32_t w, std::int32_t i, std::int32_t win) override
    {
        return add(win, line("mouseLeave", w, i, win));
    }
    std::int32_t resize(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t v, std::int32_t width,
                        std::int32_t height) override
    {
        return add(win, line("resize", w, i, win, v, width, height));
    }
    std::int32_t keyUp(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t k) override
    {
        return add(win, line("keyUp", w, i, win, k));
    }
    std::int32_t keyDown(std::int32_t w, std::int32_t i, std::int32_t win, std::int32_t k) override
    {
        return add(win, line("keyDown", w, i, win, k));
    }
    std::int32_t released() override
    {
        m_log.push_back("released");
        return 0;
    }

    // Run once, after the call whose log line starts with this word.
    std::string actOn;
    std::function<void()> action;

private:
    std::int32_t add(std::int32_t window, const std::string& what)
    {
        m_log.push_back(what + " | " + m_cameraOf(window));
        if (action && what.compare(0, actOn.size(), actOn) == 0) {
            std::function<void()> once = std::move(action);
            action = nullptr;
            once();
        }
        return 0;
    }

    EventLog& m_log;
    std::function<std::string(int)> m_cameraOf;
};

// For user handlers whose log needs no camera.
inline std::string noPose(int) { return std::string(); }

} // namespace interactortest
