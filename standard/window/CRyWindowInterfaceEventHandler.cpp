/*
 * Keeps one host callback and hands it timer, create and destroy events, each built on the stack
 * and sent through one shared path that adds the world and window ids.
 */
#include "standard/window/CRyWindowInterfaceEventHandler.h"

std::int32_t CRyWindowInterfaceEventHandler::setEventCallback(const windoweventcallback_t* registration)
{
    if (registration == nullptr) {
        return 1;
    }
    // A new registration replaces the old one whole; a null callback inside it is accepted and
    // turns delivery off.
    m_userData = registration->userData;
    m_callback = registration->callback;
    return 0;
}

std::int32_t CRyWindowInterfaceEventHandler::fire(const windowevent_t& event)
{
    // Without a callback the event is dropped, and the answer is still 0.
    if (m_callback != nullptr) {
        m_callback(m_worldId, m_windowId, m_userData, event);
    }
    return 0;
}

std::int32_t CRyWindowInterfaceEventHandler::fireTimerEvent()
{
    windowevent_t event{};
    event.kind = windowevent_t::KIND_TIMER;
    return fire(event);
}

std::int32_t CRyWindowInterfaceEventHandler::fireCreateEvent(std::int32_t value)
{
    windowevent_t event{};
    event.kind = windowevent_t::KIND_CREATE;
    // The value goes in slot 5 here but in slot 6 for a destroy event, so a callback has to look
    // at kind first.
    event.data[5] = value;
    return fire(event);
}

std::int32_t CRyWindowInterfaceEventHandler::fireDestroyEvent(std::int32_t value)
{
    windowevent_t event{};
    event.kind = windowevent_t::KIND_DESTROY;
    event.data[6] = value;
    return fire(event);
}
