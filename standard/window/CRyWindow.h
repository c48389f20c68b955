#pragma once

#include "BRyDebugAttribute.h"
#include "BRyWindow.h"
#include "CRyRect.h"
#include "CRyVector4d.h"
#include "standard/window/CRySceneContextObserver.h"
#include "standard/window/CRyWindowCursor.h"
#include "standard/window/CRyWindowInterfaceCamera.h"
#include "standard/window/CRyWindowInterfaceEventHandler.h"
#include "standard/window/CRyWindowViewEventHandler.h"
#include "standard/window/IRyWindowCameraOwner.h"

#include <cstdint>

class BRyNotifyReason;
class BRyRenderingDeviceContext;
class CRyWorld;
class IRyRenderingInterfaceFrame;
class IRyViewInterfaceScreen;

// A window of the standard extension (subtype 1): scenes shown in camera
// views through one view object and drawn by one rendering-device context.
//
// Paints arrive from the view through the view event handler and become one
// draw request per paint; notices of the main view's scene context become
// invalidated rectangles of the view; the cursor figure is handed to the
// device context when the overlay is redrawn.
//
// The window keeps ids and looks everything up in its world on each use.
// What it attached itself to (the observer's scene context, the handler's
// view, the frame's view) it detaches from exactly, also on destruction, so
// no part of a deleted window is called again.
class CRyWindow : public BRyWindow, public IRyWindowCameraOwner {
public:
    enum { SUBTYPE = 1 };
    // A paint draws at most this many camera views.
    enum { MAXIMUM_PAINTED_VIEWS = 64 };

    CRyWindow(BRyRuntime* runtime, int id, int worldId);
    ~CRyWindow() override;

    // False when the host refused part of the head, the attributes or the
    // camera's view table.
    bool isValid() const;

    IRyWindowInterface* getInterface(int interfaceType) override;
    int setScene(int sceneId) override;
    int getScene(int* sceneId) override;
    int setSceneContext(int sceneContextId) override;
    int getSceneContext(int* sceneContextId) override;
    int setInteractor(int interactorId) override;
    int getInteractor(int* interactorId) override;
    int setView(int viewId) override;
    int getView(int* viewId) override;
    int setRenderingDeviceContext(int deviceId, int deviceContextId) override;
    int getRenderingDeviceContext(int* deviceId, int* deviceContextId) override;

    // The camera's owner.
    std::int32_t cameraWorldId() const override { return worldId(); }
    std::int32_t cameraWindowId() const override { return id(); }
    // Refreshes the interactor with the painting flag set, then invalidates
    // the view; 0.
    std::int32_t requestRedraw(const char* reason) override;

    // What the view event handler passes on.

    // The paint road: one draw request over the rectangles (or the whole
    // area while a view has no stored fog range). 0 when done or when there
    // is nothing to paint with; 1 without a device context or frame, or for
    // a null area or rectangle list with a count of 1 or more.
    std::int32_t onPaint(const CRyRect* area, std::int32_t fullRedraw, std::int32_t allowPreemption,
                         std::int32_t rectangleCount, const CRyRect* rectangles);
    // Redraws the cursor overlay over the main view, unless a paint or an
    // interactor refresh is running. The view's value is not used: the
    // device is handed the main view's rectangle, which the window owns.
    std::int32_t updateCursor(std::int32_t value);
    std::int32_t onCreate();
    std::int32_t onDestroy();
    std::int32_t onTimer();
    std::int32_t onSize(std::int32_t width, std::int32_t height);
    std::int32_t onDisplayChanged();
    std::int32_t onQueryNewPalette();
    std::int32_t onPaletteChanged();

    // Services of the embedded parts.

    std::int32_t invalidateView(const char* reason);
    // The view's screen when the view is a Win32 or external one; a bitmap
    // view is never invalidated through the window.
    IRyViewInterfaceScreen* getScreen();
    void cursorChanged();
    // View 0's location, direction and up; the first failed read's answer.
    std::int32_t getMainCamera(double location[3], double direction[3], double up[3]);
    // A notice of a scene context the observer is attached to.
    std::int32_t handleNotify(int sceneId, int contextId, const BRyNotifyReason* reason);

    CRyWindowInterfaceCamera& camera() { return m_camera; }
    CRyWindowCursor& cursor() { return m_cursor; }
    CRyWindowViewEventHandler& viewEventHandler() { return m_viewEventHandler; }
    std::int32_t viewId() const { return m_viewId; }
    bool isPainting() const { return m_painting != 0; }

private:
    // One camera view's part of a paint, read whole before anything of it
    // is handed to the device.
    struct ViewPaint;

    CRyWorld* world() const;
    IRyCRT* crt() const;
    void reportError(int line) const;

    BRyRenderingDeviceContext* findDeviceContext() const;
    IRyRenderingInterfaceFrame* findFrame() const;
    // The cursor overlay over view 0 into target; false when view 0's
    // camera cannot be read.
    bool drawCursorOverlay(IRyRenderingInterfaceCursor* target, bool* changed);

    void paintRegions(bool fullRedraw, bool allowPreemption, std::int32_t rectangleCount,
                      const CRyRect* rectangles, const CRyRect* area, IRyRenderingInterfaceFrame* frame);
    bool readViewPaint(std::int32_t viewId, const CRyRect& region, ViewPaint& paint);
    // Camera, projection and fog of one view into the device; 1 when the
    // device's window interface is missing.
    std::int32_t setupViewCamera(const ViewPaint& paint, IRyRenderingInterfaceFrame* frame);
    // The side planes of r as seen in the view, at most maximum of them; the
    // number built, or -1 when a pick ray cannot be read.
    int clipPlanesForRect(std::int32_t viewId, const CRyRect& r, int maximum, CRyVector4d* planes);

    // Attaches the observer to (scene, context); 0 on success.
    int observe(int sceneId, int contextId);
    // Detaches the observer from (scene, context) where that still exists.
    void stopObserving(int sceneId, int contextId);
    // Detaches it from the pair it is attached to and forgets the pair.
    void stopObserving();
    void detachFrame();

    std::int32_t invalidateVolume(int sceneId, int contextId, const double minimum[3], const double maximum[3],
                                  const char* text);
    std::int32_t invalidateArea(int sceneId, int contextId, const double point[3], const float low[2],
                                const float high[2], const char* text);
    // The first camera view showing (scene, context); false when none does.
    bool findNoticeView(int sceneId, int contextId, std::int32_t* viewId);
    // A rectangle in the pixels of viewId, moved into window pixels.
    std::int32_t invalidateViewRect(IRyViewInterfaceScreen* screen, std::int32_t viewId, double left,
                                    double top, double right, double bottom, const char* text);

    BRyRuntime* m_runtime;
    CRySceneContextObserver m_observer;
    CRyWindowViewEventHandler m_viewEventHandler;
    CRyWindowInterfaceEventHandler m_eventHandler;
    CRyWindowInterfaceCamera m_camera;
    CRyWindowCursor m_cursor;
    std::int32_t m_viewId;
    std::int32_t m_interactorId;
    std::int32_t m_deviceId;
    std::int32_t m_deviceContextId;
    std::uint8_t m_painting;
    // The (scene, context) the observer is attached to; 0, 0 for none.
    std::int32_t m_observedSceneId;
    std::int32_t m_observedContextId;
    CRyDebugAttributeInt32ReadOnly m_viewIdAttribute;
    CRyDebugAttributeInt32ReadOnly m_sceneIdAttribute;
    CRyDebugAttributeInt32ReadOnly m_sceneContextIdAttribute;
    CRyDebugAttributeInt32ReadOnly m_interactorIdAttribute;
    CRyDebugAttributeInt32ReadOnly m_deviceIdAttribute;
    CRyDebugAttributeInt32ReadOnly m_deviceContextIdAttribute;
};
