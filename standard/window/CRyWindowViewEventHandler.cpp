#include "standard/window/CRyWindowViewEventHandler.h"

#include "BRyView.h"
#include "IRyViewInterfaceEventSink.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindow.h"

namespace {
using MolvaneHost = CRyModuleHost<molvaneRuntime>;
} // namespace

CRyWindowViewEventHandler::CRyWindowViewEventHandler(CRyWindow* window) : m_window(window), m_registeredViewId(0)
{
}

CRyWindowViewEventHandler::~CRyWindowViewEventHandler() = default;

void CRyWindowViewEventHandler::reportError(int line) const
{
    if (IRyCRT* crt = MolvaneHost::services()) {
        crt->error(__FILE__, line);
    }
}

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

// The interactor and its view interface come with the interaction of
// windows: until then a window has no interactor view, and the slots that
// serve one answer as for a window without it.
std::int32_t CRyWindowViewEventHandler::refreshInteractor() { return 1; }

std::int32_t CRyWindowViewEventHandler::onCreate() { return m_window->onCreate(); }

std::int32_t CRyWindowViewEventHandler::onPaint(const CRyRect* area, std::int32_t fullRedraw,
                                                std::int32_t allowPreemption, std::int32_t rectangleCount,
                                                const CRyRect* rectangles)
{
    return m_window->onPaint(area, fullRedraw, allowPreemption, rectangleCount, rectangles);
}

std::int32_t CRyWindowViewEventHandler::updateCursor(std::int32_t value) { return m_window->updateCursor(value); }

std::int32_t CRyWindowViewEventHandler::onSize(std::int32_t width, std::int32_t height)
{
    // The interactor's resize follows the window's with the interaction of
    // windows.
    return m_window->onSize(width, height);
}

std::int32_t CRyWindowViewEventHandler::onSetFocus() { return 0; }

std::int32_t CRyWindowViewEventHandler::onKillFocus() { return 0; }

std::int32_t CRyWindowViewEventHandler::onEraseBackground() { return 0; }

// The handler stays registered: the view's window is made again when a
// device context attaches, and the registration carries over to it.
std::int32_t CRyWindowViewEventHandler::onDestroy() { return m_window->onDestroy(); }

std::int32_t CRyWindowViewEventHandler::onTimer() { return m_window->onTimer(); }

// Input is the interactor's; without an interactor view it is dropped.
std::int32_t CRyWindowViewEventHandler::onMouseMove(std::int32_t, std::int32_t, std::int32_t) { return 1; }

std::int32_t CRyWindowViewEventHandler::onButtonUp(std::int32_t) { return 1; }

std::int32_t CRyWindowViewEventHandler::onButtonDown(std::int32_t) { return 1; }

std::int32_t CRyWindowViewEventHandler::onDoubleClick(std::int32_t) { return 1; }

std::int32_t CRyWindowViewEventHandler::onWheel(std::int32_t) { return 1; }

std::int32_t CRyWindowViewEventHandler::onKeyUp(std::int32_t) { return 1; }

std::int32_t CRyWindowViewEventHandler::onKeyDown(std::int32_t) { return 1; }

std::int32_t CRyWindowViewEventHandler::onDisplayChanged() { return m_window->onDisplayChanged(); }

std::int32_t CRyWindowViewEventHandler::onQueryNewPalette() { return m_window->onQueryNewPalette(); }

std::int32_t CRyWindowViewEventHandler::onPaletteChanged() { return m_window->onPaletteChanged(); }
