/*
 * Passes on the calls a view's event sink makes: painting, size, palette and window events to
 * m_window, mouse, wheel and key events to the interactor the window names. The interactor and the
 * sink are looked up from ids for each call rather than kept, so one that was replaced or deleted
 * is noticed at the next event. Button, wheel and key events share toInteractor. onTimer and
 * onMouseMove make a second call after host code may have run, so they copy the ids first and find
 * the window again by them. attachToView stores the view id that detachFromView later uses.
 */
#include "standard/window/CRyWindowViewEventHandler.h"

#include "BRyInteractor.h"
#include "BRyView.h"
#include "IRyInteractorInterfaceView.h"
#include "IRyViewInterfaceEventSink.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindow.h"

namespace {
using MolvaneHost = CRyModuleHost<molvaneRuntime>;
} // namespace

// Keeps the pointer and makes no call on the window, which contains this handler and may still be
// under construction. The window must not be null: later methods use it untested.
CRyWindowViewEventHandler::CRyWindowViewEventHandler(CRyWindow* window) : m_window(window), m_registeredViewId(0)
{
}

// Does not unregister; detachFromView has to be called while the view can still be found.
CRyWindowViewEventHandler::~CRyWindowViewEventHandler() = default;

void CRyWindowViewEventHandler::reportError(int line) const
{
    if (IRyCRT* crt = MolvaneHost::services()) {
        crt->error(__FILE__, line);
    }
}

// Each missing link, from the world to the sink, ends in null and the one report below. The caller
// passes its own __LINE__ so that the report names the place that asked. View id 0 is not looked
// up.
IRyViewInterfaceEventSink* CRyWindowViewEventHandler::findSink(std::int32_t viewId, int line) const
{
    CRyWorld* world = MolvaneHost::findWorld(m_window->worldId());
    BRyView* view = world != nullptr && viewId != 0 ? world->findView(viewId) : nullptr;
    IRyViewInterfaceEventSink* sink =
        view != nullptr ? IRyViewInterfaceEventSink::cast(MolvaneHost::services(),
                                                          view->getInterface(IRyViewInterfaceEventSink::INTERFACE_ID))
                        : nullptr;
    if (sink == nullptr) {
        reportError(line);
    }
    return sink;
}

// Overwrites the remembered id, so a handler still registered with another view must be detached
// first, or that view is forgotten.
std::int32_t CRyWindowViewEventHandler::attachToView()
{
    const std::int32_t viewId = m_window->viewId();
    IRyViewInterfaceEventSink* sink = findSink(viewId, __LINE__);
    if (sink == nullptr) {
        return 1;
    }
    sink->registerHandler(this);
    m_registeredViewId = viewId;
    return 0;
}

std::int32_t CRyWindowViewEventHandler::detachFromView()
{
    // Registered with view 3 while the window now shows view 5, the handler unregisters from 3; 5
    // would be asked only if no view were remembered.
    const std::int32_t viewId = m_registeredViewId != 0 ? m_registeredViewId : m_window->viewId();
    IRyViewInterfaceEventSink* sink = findSink(viewId, __LINE__);
    // A view that is gone holds no handler any more.
    m_registeredViewId = 0;
    if (sink == nullptr) {
        return 1;
    }
    sink->unregisterHandler(this);
    return 0;
}

IRyInteractorInterfaceView* CRyWindowViewEventHandler::findInteractorView() const
{
    return interactorViewOf(m_window);
}

// Takes a null window so that a result of findWindow can be passed straight in. A missing link
// gives null without a report, as a window may have no interactor.
IRyInteractorInterfaceView* CRyWindowViewEventHandler::interactorViewOf(CRyWindow* window)
{
    CRyWorld* world = window != nullptr ? MolvaneHost::findWorld(window->worldId()) : nullptr;
    std::int32_t interactorId = 0;
    // A null window leaves world null, so the first test also keeps the window from being used.
    if (world == nullptr || window->getInteractor(&interactorId) != 0 || interactorId == 0) {
        return nullptr;
    }
    BRyInteractor* interactor = world->findInteractor(interactorId);
    if (interactor == nullptr) {
        return nullptr;
    }
    return IRyInteractorInterfaceView::cast(MolvaneHost::services(),
                                            interactor->getInterface(IRyInteractorInterfaceView::INTERFACE_ID));
}

// Finds the window by ids alone, without m_window, so it can be used after host code has run. A
// window of another subtype counts as not found.
CRyWindow* CRyWindowViewEventHandler::findWindow(std::int32_t worldId, std::int32_t windowId)
{
    CRyWorld* world = MolvaneHost::findWorld(worldId);
    BRyWindow* window = world != nullptr ? world->findWindow(windowId) : nullptr;
    return window != nullptr && window->subtype() == CRyWindow::SUBTYPE ? dynamic_cast<CRyWindow*>(window) : nullptr;
}

std::int32_t CRyWindowViewEventHandler::refreshInteractor()
{
    IRyInteractorInterfaceView* view = findInteractorView();
    return view != nullptr ? view->refresh(m_window->worldId(), m_window->id()) : 1;
}

template <class Call>
std::int32_t CRyWindowViewEventHandler::toInteractor(Call call)
{
    IRyInteractorInterfaceView* view = findInteractorView();
    if (view == nullptr) {
        return 1;
    }
    // Nothing of this handler is read once the call has run, as the host may have deleted it
    // meanwhile.
    call(view, m_window->worldId(), m_window->id());
    return 0;
}

std::int32_t CRyWindowViewEventHandler::onCreate() { return m_window->onCreate(); }

std::int32_t CRyWindowViewEventHandler::onPaint(const CRyRect* area, std::int32_t fullRedraw,
                                                std::int32_t allowPreemption, std::int32_t rectangleCount,
                                                const CRyRect* rectangles)
{
    return m_window->onPaint(area, fullRedraw, allowPreemption, rectangleCount, rectangles);
}

std::int32_t CRyWindowViewEventHandler::updateCursor(std::int32_t value) { return m_window->updateCursor(value); }

// The interactor hears of the new size only after the window has accepted it, and a window without
// an interactor still answers 0.
std::int32_t CRyWindowViewEventHandler::onSize(std::int32_t width, std::int32_t height)
{
    const std::int32_t result = m_window->onSize(width, height);
    if (result != 0) {
        return result;
    }
    toInteractor([&](IRyInteractorInterfaceView* view, std::int32_t worldId, std::int32_t windowId) {
        view->resize(worldId, windowId, width, height);
    });
    return 0;
}

std::int32_t CRyWindowViewEventHandler::onSetFocus() { return 0; }

std::int32_t CRyWindowViewEventHandler::onKillFocus() { return 0; }

std::int32_t CRyWindowViewEventHandler::onEraseBackground() { return 0; }

// The handler stays registered: the view's window is made again when a
// device context attaches, and the registration carries over to it.
std::int32_t CRyWindowViewEventHandler::onDestroy() { return m_window->onDestroy(); }

// The interactor's step may run host code that deletes the window, and this
// handler with it: the window is found again by its id before it is told.
std::int32_t CRyWindowViewEventHandler::onTimer()
{
    // Read now, because m_window may be gone after timerTick.
    const std::int32_t worldId = m_window->worldId();
    const std::int32_t windowId = m_window->id();
    if (IRyInteractorInterfaceView* view = findInteractorView()) {
        view->timerTick(worldId, windowId);
    }
    CRyWindow* window = findWindow(worldId, windowId);
    // A window deleted during the tick is no failure.
    return window != nullptr ? window->onTimer() : 0;
}

// Input is the interactor's; without an interactor view it is dropped.
std::int32_t CRyWindowViewEventHandler::onMouseMove(std::int32_t x, std::int32_t y, std::int32_t kind)
{
    const std::int32_t worldId = m_window->worldId();
    const std::int32_t windowId = m_window->id();
    IRyInteractorInterfaceView* view = findInteractorView();
    if (view == nullptr) {
        return 1;
    }
    switch (kind) {
    case MOUSE_ENTER:
        // Entering carries no position, so a move to x, y follows it.
        view->mouseEnter(worldId, windowId);
        // The host heard the enter and may have deleted window or interactor.
        view = interactorViewOf(findWindow(worldId, windowId));
        if (view != nullptr) {
            view->mouseMove(worldId, windowId, x, y);
        }
        break;
    case MOUSE_MOVE:
        view->mouseMove(worldId, windowId, x, y);
        break;
    case MOUSE_LEAVE:
        view->mouseLeave(worldId, windowId);
        break;
    // Unknown kinds are ignored and still answer 0.
    default:
        break;
    }
    return 0;
}

std::int32_t CRyWindowViewEventHandler::onButtonUp(std::int32_t button)
{
    return toInteractor([&](IRyInteractorInterfaceView* view, std::int32_t worldId, std::int32_t windowId) {
        view->buttonUp(worldId, windowId, button);
    });
}

std::int32_t CRyWindowViewEventHandler::onButtonDown(std::int32_t button)
{
    return toInteractor([&](IRyInteractorInterfaceView* view, std::int32_t worldId, std::int32_t windowId) {
        view->buttonDown(worldId, windowId, button);
    });
}

std::int32_t CRyWindowViewEventHandler::onDoubleClick(std::int32_t button)
{
    return toInteractor([&](IRyInteractorInterfaceView* view, std::int32_t worldId, std::int32_t windowId) {
        view->doubleClick(worldId, windowId, button);
    });
}

std::int32_t CRyWindowViewEventHandler::onWheel(std::int32_t delta)
{
    return toInteractor([&](IRyInteractorInterfaceView* view, std::int32_t worldId, std::int32_t windowId) {
        view->wheel(worldId, windowId, delta);
    });
}

std::int32_t CRyWindowViewEventHandler::onKeyUp(std::int32_t key)
{
    return toInteractor([&](IRyInteractorInterfaceView* view, std::int32_t worldId, std::int32_t windowId) {
        view->keyUp(worldId, windowId, key);
    });
}

std::int32_t CRyWindowViewEventHandler::onKeyDown(std::int32_t key)
{
    return toInteractor([&](IRyInteractorInterfaceView* view, std::int32_t worldId, std::int32_t windowId) {
        view->keyDown(worldId, windowId, key);
    });
}

std::int32_t CRyWindowViewEventHandler::onDisplayChanged() { return m_window->onDisplayChanged(); }

std::int32_t CRyWindowViewEventHandler::onQueryNewPalette() { return m_window->onQueryNewPalette(); }

std::int32_t CRyWindowViewEventHandler::onPaletteChanged() { return m_window->onPaletteChanged(); }
