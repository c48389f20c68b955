/*
 * Lets a host supply its own screen and feed window events into the view, which passes them to one
 * registered handler. The host binds its screen with setScreen, and a client registers its handler
 * through the event sink. Each event that then reaches CRyViewExternalEventHandler looks up the
 * current handler through the view and calls the method of the same name. Arguments are passed on
 * unchanged except for wheel movement, which is first gathered into whole notches.
 */
#include "standard/views/CRyViewExternal.h"

#include "BRyRuntime.h"
#include "core/CRyModuleHost.h"
#include "standard/views/RyViewErrors.h"

IRyViewEventHandler* CRyViewExternalEventHandler::registered() const { return m_view->handler(); }

// Asks the view for the handler at the time of the call, so registering or unregistering takes
// effect from the next event. The handler's own result is returned; withoutHandler stands in when
// none is registered.
template <class Call>
std::int32_t CRyViewExternalEventHandler::forward(Call call, std::int32_t withoutHandler) const
{
    IRyViewEventHandler* handler = registered();
    return handler != nullptr ? call(handler) : withoutHandler;
}

std::int32_t CRyViewExternalEventHandler::onCreate()
{
    // Without a handler this event answers 1, a value given explicitly here, unlike in the other
    // forwarded events.
    return forward([&](IRyViewEventHandler* handler) { return handler->onCreate(); }, 1);
}

std::int32_t CRyViewExternalEventHandler::onPaint(const CRyRect* area, std::int32_t fullRedraw,
                                                  std::int32_t allowPreemption, std::int32_t rectangleCount,
                                                  const CRyRect* rectangles)
{
    return forward([&](IRyViewEventHandler* handler) {
        return handler->onPaint(area, fullRedraw, allowPreemption, rectangleCount, rectangles);
    });
}

std::int32_t CRyViewExternalEventHandler::updateCursor(std::int32_t value)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->updateCursor(value); });
}

std::int32_t CRyViewExternalEventHandler::onSize(std::int32_t width, std::int32_t height)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onSize(width, height); });
}

std::int32_t CRyViewExternalEventHandler::onSetFocus()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onSetFocus(); });
}

std::int32_t CRyViewExternalEventHandler::onKillFocus()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onKillFocus(); });
}

std::int32_t CRyViewExternalEventHandler::onEraseBackground()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onEraseBackground(); });
}

std::int32_t CRyViewExternalEventHandler::onDestroy()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onDestroy(); });
}

std::int32_t CRyViewExternalEventHandler::onTimer()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onTimer(); });
}

std::int32_t CRyViewExternalEventHandler::onMouseMove(std::int32_t x, std::int32_t y, std::int32_t kind)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onMouseMove(x, y, kind); });
}

std::int32_t CRyViewExternalEventHandler::onButtonUp(std::int32_t button)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onButtonUp(button); });
}

std::int32_t CRyViewExternalEventHandler::onButtonDown(std::int32_t button)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onButtonDown(button); });
}

std::int32_t CRyViewExternalEventHandler::onDoubleClick(std::int32_t button)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onDoubleClick(button); });
}

// The sum is taken in 64 bits, so no delta overflows it; the handler is read
// again for every notch, as one may unregister it on the way. Notches left
// when it does are dropped like any event without a handler.
std::int32_t CRyViewExternalEventHandler::onWheel(std::int32_t delta)
{
    // Without a handler the movement is dropped whole and the saved remainder stays as it was.
    if (registered() == nullptr) {
        return 0;
    }
    std::int64_t units = std::int64_t(m_wheelRemainder) + delta;
    // Sends one call per whole notch in either direction. A saved half notch and a delta of one
    // and a half make two notches: the handler gets 1 twice and the remainder becomes 0. With
    // nothing saved, a delta of minus half a notch sends nothing and is kept.
    while (units >= WHEEL_NOTCH || units <= -WHEEL_NOTCH) {
        IRyViewEventHandler* handler = registered();
        if (handler == nullptr) {
            // The remainder keeps its sign, so only the part short of a notch is carried over.
            units %= WHEEL_NOTCH;
            break;
        }
        const std::int32_t notch = units > 0 ? 1 : -1;
        handler->onWheel(notch);
        units -= notch * WHEEL_NOTCH;
    }
    m_wheelRemainder = static_cast<std::int32_t>(units);
    return 0;
}

std::int32_t CRyViewExternalEventHandler::onKeyUp(std::int32_t key)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onKeyUp(key); });
}

std::int32_t CRyViewExternalEventHandler::onKeyDown(std::int32_t key)
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onKeyDown(key); });
}

std::int32_t CRyViewExternalEventHandler::onDisplayChanged()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onDisplayChanged(); });
}

std::int32_t CRyViewExternalEventHandler::onQueryNewPalette()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onQueryNewPalette(); });
}

std::int32_t CRyViewExternalEventHandler::onPaletteChanged()
{
    return forward([&](IRyViewEventHandler* handler) { return handler->onPaletteChanged(); });
}

std::int32_t CRyViewInterfaceExternal::setScreen(IRyViewInterfaceScreen* screen) { return m_view->setScreen(screen); }

std::int32_t CRyViewInterfaceEventSink::registerHandler(IRyViewEventHandler* handler)
{
    return m_view->registerHandler(handler);
}

std::int32_t CRyViewInterfaceEventSink::unregisterHandler(IRyViewEventHandler* handler)
{
    return m_view->unregisterHandler(handler);
}

CRyViewExternal::CRyViewExternal(BRyRuntime* runtime, int id, int worldId)
    : BRyView(hostServices(runtime), SUBTYPE, id, worldId), m_eventHandler(this), m_init(this), m_sink(this),
      m_runtime(runtime)
{
}

// The host's screen and the registered handler belong to others: neither
// is told.
CRyViewExternal::~CRyViewExternal() = default;

void CRyViewExternal::reportError(int line) const
{
    reportViewError(m_runtime, __FILE__, line);
}

IRyViewInterface* CRyViewExternal::getInterface(int interfaceType)
{
    switch (interfaceType) {
    case RY_VIEW_INTERFACE_SCREEN:
        // Until setScreen has bound a screen, the request is printed when host services exist,
        // reported, and answered with null.
        if (m_screen == nullptr) {
            if (IRyCRT* crt = hostServices(m_runtime)) {
                crt->printf("**Error; no external interface bindings for view\n");
            }
            reportError(__LINE__);
        }
        return m_screen;
    case RY_VIEW_INTERFACE_EXTERNAL_INIT:
        return &m_init;
    case RY_VIEW_INTERFACE_EVENT_HANDLER:
        return &m_eventHandler;
    case RY_VIEW_INTERFACE_EVENT_SINK:
        return &m_sink;
    // These types are reported as errors; any type not listed in the switch gets null without a
    // report.
    case 0:
    case RY_VIEW_INTERFACE_WIN32:
    case RY_VIEW_INTERFACE_BITMAP_WIN32:
        reportError(__LINE__);
        return nullptr;
    default:
        return nullptr;
    }
}

std::int32_t CRyViewExternal::setScreen(IRyViewInterfaceScreen* screen)
{
    // Only the pointer is kept, so the host must keep the screen alive while it is bound. A later
    // call replaces it, and null unbinds it.
    m_screen = screen;
    return 0;
}

std::int32_t CRyViewExternal::registerHandler(IRyViewEventHandler* handler)
{
    // One handler at a time: the first must be unregistered before another is accepted, where the
    // bitmap view simply replaces it. No onSize follows here.
    if (m_handler != nullptr) {
        reportError(__LINE__);
        return 1;
    }
    m_handler = handler;
    return 0;
}

std::int32_t CRyViewExternal::unregisterHandler(IRyViewEventHandler* handler)
{
    // Null passes when no handler is registered, as the two are then equal, and the call returns
    // 0.
    if (handler != m_handler) {
        reportError(__LINE__);
        return 1;
    }
    m_handler = nullptr;
    return 0;
}
