#pragma once

#include "IRyWindowInterfaceEventHandler.h"

#include <cstdint>

// The window's host event interface (type 1): one host callback, told of the
// view's timer ticks and of the creation and destruction of the view's
// window. Embedded in the window.
class CRyWindowInterfaceEventHandler : public IRyWindowInterfaceEventHandler {
public:
    CRyWindowInterfaceEventHandler(std::int32_t worldId, std::int32_t windowId)
        : m_userData(0), m_callback(nullptr), m_worldId(worldId), m_windowId(windowId)
    {
    }

    std::int32_t setEventCallback(const windoweventcallback_t* registration) override;

    // Each tells the callback once, when one is set; 0.
    std::int32_t fireTimerEvent();
    std::int32_t fireCreateEvent(std::int32_t value);
    std::int32_t fireDestroyEvent(std::int32_t value);

private:
    std::int32_t fire(const windowevent_t& event);

    std::intptr_t m_userData;
    RyWindowEventCallback m_callback;
    std::int32_t m_worldId;
    std::int32_t m_windowId;
};
