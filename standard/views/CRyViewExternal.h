#pragma once

#include "BRyView.h"
#include "IRyViewEventHandler.h"
#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceExternalInit.h"
#include "IRyViewInterfaceScreen.h"

#include <cstdint>

class BRyRuntime;
class CRyViewExternal;

// The handler the host pushes its surface's events into (interface id 3):
// every event goes on to the handler registered with the view, read afresh
// for each call; the wheel is cut into single notches of 120.
class CRyViewExternalEventHandler : public IRyViewEventHandler {
public:
    enum { WHEEL_NOTCH = 120 };

    explicit CRyViewExternalEventHandler(CRyViewExternal* view) : m_view(view) {}

    // Without a registered handler every event is dropped with 0, a create
    // with 1.
    std::int32_t onCreate() override;
    std::int32_t onPaint(const CRyRect* area, std::int32_t fullRedraw, std::int32_t allowPreemption,
                         std::int32_t rectangleCount, const CRyRect* rectangles) override;
    std::int32_t updateCursor(std::int32_t value) override;
    std::int32_t onSize(std::int32_t width, std::int32_t height) override;
    std::int32_t onSetFocus() override;
    std::int32_t onKillFocus() override;
    std::int32_t onEraseBackground() override;
    std::int32_t onDestroy() override;
    std::int32_t onTimer() override;
    std::int32_t onMouseMove(std::int32_t x, std::int32_t y, std::int32_t kind) override;
    std::int32_t onButtonUp(std::int32_t button) override;
    std::int32_t onButtonDown(std::int32_t button) override;
    std::int32_t onDoubleClick(std::int32_t button) override;
    // Adds the delta to what is left of earlier ones and passes one
    // onWheel(+1) or onWheel(-1) per whole notch; answers 0.
    std::int32_t onWheel(std::int32_t delta) override;
    std::int32_t onKeyUp(std::int32_t key) override;
    std::int32_t onKeyDown(std::int32_t key) override;
    std::int32_t onDisplayChanged() override;
    std::int32_t onQueryNewPalette() override;
    std::int32_t onPaletteChanged() override;

    // Wheel units not yet passed on, between -119 and 119.
    std::int32_t wheelRemainder() const { return m_wheelRemainder; }

private:
    IRyViewEventHandler* registered() const;
    // The call on the registered handler and its answer; withoutHandler
    // when there is none.
    template <class Call>
    std::int32_t forward(Call call, std::int32_t withoutHandler = 0) const;

    CRyViewExternal* m_view;
    std::int32_t m_wheelRemainder = 0;
};

class CRyViewInterfaceExternal : public IRyViewInterfaceExternalInit {
public:
    explicit CRyViewInterfaceExternal(CRyViewExternal* view) : m_view(view) {}

    std::int32_t setScreen(IRyViewInterfaceScreen* screen) override;

private:
    CRyViewExternal* m_view;
};

class CRyViewInterfaceEventSink : public IRyViewInterfaceEventSink {
public:
    explicit CRyViewInterfaceEventSink(CRyViewExternal* view) : m_view(view) {}

    std::int32_t registerHandler(IRyViewEventHandler* handler) override;
    std::int32_t unregisterHandler(IRyViewEventHandler* handler) override;

private:
    CRyViewExternal* m_view;
};

// The view over a surface the host owns (view subtype 2): the host hands in
// its own screen interface and pushes its surface's events into the view's
// event handler, which passes them to the one handler registered with the
// view (the window's). The library handles no window messages for it.
class CRyViewExternal : public BRyView {
public:
    enum { SUBTYPE = 2 };

    CRyViewExternal(BRyRuntime* runtime, int id, int worldId);
    ~CRyViewExternal() override;

    // 1 the host's screen (reported when none is bound), 2 the init
    // interface, 3 the event handler, 4 the event sink; 0, 5 and 6 are
    // reported, other types answer null quietly.
    IRyViewInterface* getInterface(int interfaceType) override;

    IRyViewEventHandler* handler() const { return m_handler; }

    std::int32_t setScreen(IRyViewInterfaceScreen* screen);
    // One handler at a time: a second is refused until the first goes.
    std::int32_t registerHandler(IRyViewEventHandler* handler);
    std::int32_t unregisterHandler(IRyViewEventHandler* handler);

private:
    void reportError(int line) const;

    CRyViewExternalEventHandler m_eventHandler;
    CRyViewInterfaceExternal m_init;
    CRyViewInterfaceEventSink m_sink;
    IRyViewInterfaceScreen* m_screen = nullptr;
    IRyViewEventHandler* m_handler = nullptr;
    BRyRuntime* m_runtime;
};
