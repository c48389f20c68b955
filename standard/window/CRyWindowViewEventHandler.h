#pragma once

#include "IRyViewEventHandler.h"

#include <cstdint>

class CRyWindow;
class IRyInteractorInterfaceView;
class IRyViewInterfaceEventSink;

// The window's receiver of its view's events. Painting, the cursor overlay,
// size, display and palette changes and the host window events go to the
// window; input goes to the window's interactor.
//
// The handler registers with the view the window shows and remembers which
// view that was, so that it unregisters from exactly that view, also after
// the window has been given another one. Embedded in the window.
class CRyWindowViewEventHandler : public IRyViewEventHandler {
public:
    explicit CRyWindowViewEventHandler(CRyWindow* window);
    ~CRyWindowViewEventHandler() override;

    CRyWindowViewEventHandler(const CRyWindowViewEventHandler&) = delete;
    CRyWindowViewEventHandler& operator=(const CRyWindowViewEventHandler&) = delete;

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
    std::int32_t onWheel(std::int32_t delta) override;
    std::int32_t onKeyUp(std::int32_t key) override;
    std::int32_t onKeyDown(std::int32_t key) override;
    std::int32_t onDisplayChanged() override;
    std::int32_t onQueryNewPalette() override;
    std::int32_t onPaletteChanged() override;

    // Registers with the sink of the window's current view; 1, reported,
    // when the view or its sink is missing.
    std::int32_t attachToView();
    // Unregisters from the view it registered with (the window's current
    // view when it registered with none); 1, reported, when that view or its
    // sink is missing. Afterwards the handler counts as registered nowhere.
    std::int32_t detachFromView();
    // The view the handler is registered with; 0 for none.
    std::int32_t registeredViewId() const { return m_registeredViewId; }
    // The interactor's refresh of its feedback; 1 while the window has no
    // interactor view.
    std::int32_t refreshInteractor();
    // The input side of the window's interactor, looked up afresh; null when
    // the window names none, it is gone or serves no input side.
    IRyInteractorInterfaceView* findInteractorView() const;

private:
    static IRyInteractorInterfaceView* interactorViewOf(CRyWindow* window);
    // The standard window of that id, or null.
    static CRyWindow* findWindow(std::int32_t worldId, std::int32_t windowId);
    // call(view, world id, window id) on the interactor view; 1 without one.
    template <class Call>
    std::int32_t toInteractor(Call call);

    // The sink of a view of the window's world; null, reported at line, when
    // the view or its sink is missing.
    IRyViewInterfaceEventSink* findSink(std::int32_t viewId, int line) const;
    void reportError(int line) const;

    CRyWindow* m_window;
    std::int32_t m_registeredViewId;
};
