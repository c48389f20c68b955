/*
 * Ties a window to the objects it works with, namely scene, scene context, interactor, view and
 * rendering-device context, and passes the view's events on to them. Only ids are kept; each use
 * looks the object up in the world again and copes with its absence. A view has to be set before a
 * device context, since the frame is attached to the view's id. Scene and context are stored in
 * view 0 of the camera, while the observer's own pair is remembered separately so that it can be
 * detached from exactly where it was attached. Setters mirror accepted ids into the debug
 * attributes.
 */
#include "standard/window/CRyWindow.h"

#include "BRyInteractor.h"
#include "BRyRenderingDevice.h"
#include "BRyRenderingDeviceContext.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRyView.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyViewInterfaceScreen.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"

namespace {

// Views of these subtypes take an event handler and have a screen the
// window invalidates (Win32 and external views); a bitmap view takes a
// handler but is drawn only when its host asks.
const int kWin32View = 1;
const int kExternalView = 2;
const int kBitmapView = 3;

} // namespace

// The embedded parts receive this window while it is still under construction; the observer, for
// one, merely stores the pointer. Members are initialised in the order the class declares them,
// whatever the order of this list.
CRyWindow::CRyWindow(BRyRuntime* runtime, int id, int worldId)
    : BRyWindow(hostServices(runtime), SUBTYPE, id, worldId),
      m_runtime(runtime),
      m_observer(this),
      m_viewEventHandler(this),
      m_eventHandler(worldId, id),
      m_camera(runtime, this),
      m_cursor(this),
      m_viewId(0),
      m_interactorId(0),
      m_deviceId(0),
      m_deviceContextId(0),
      m_painting(0),
      m_observedSceneId(0),
      m_observedContextId(0),
      m_viewIdAttribute(hostServices(runtime), debugNode(), "viewID", 0),
      m_sceneIdAttribute(hostServices(runtime), debugNode(), "sceneID", 0),
      m_sceneContextIdAttribute(hostServices(runtime), debugNode(), "sceneContextID", 0),
      m_interactorIdAttribute(hostServices(runtime), debugNode(), "sceneInteractorID", 0),
      m_deviceIdAttribute(hostServices(runtime), debugNode(), "renderingDeviceID", 0),
      m_deviceContextIdAttribute(hostServices(runtime), debugNode(), "renderingDeviceContextID", 0)
{
}

// What the window attached itself to goes first, each where it still
// exists: the frame, the view's handler, the observer. The interactor is
// told last, as the host would have told it.
CRyWindow::~CRyWindow()
{
    CRyWorld* const world = this->world();
    // Without a world nothing can be looked up, so all detaching is skipped.
    if (world != nullptr) {
        // findFrame() needs the device and context ids, which is why they are cleared only after
        // the detaching.
        detachFrame();
        if (m_viewEventHandler.registeredViewId() != 0 &&
            world->findView(m_viewEventHandler.registeredViewId()) != nullptr) {
            m_viewEventHandler.detachFromView();
        }
        stopObserving();
        if (m_interactorId != 0) {
            if (BRyInteractor* interactor = world->findInteractor(m_interactorId)) {
                interactor->detachWindow(id());
            }
        }
    }
    m_interactorId = 0;
    m_deviceContextId = 0;
}

bool CRyWindow::isValid() const
{
    // The head's "location" and the six attributes of the window.
    const int attributes = 7;
    // The count is compared exactly, so an attribute added to the constructor must raise the 7 as
    // well, or every window would be reported as invalid.
    CRyWindow* self = const_cast<CRyWindow*>(this);
    return BRyWindow::isValid() && m_camera.isValid() && self->debugNode()->attributeCount() == attributes;
}

CRyWorld* CRyWindow::world() const { return hostWorld(m_runtime, worldId()); }

IRyCRT* CRyWindow::crt() const { return hostServices(m_runtime); }

void CRyWindow::reportError(int line) const
{
    if (IRyCRT* services = crt()) {
        services->error(__FILE__, line);
    }
}

IRyWindowInterface* CRyWindow::getInterface(int interfaceType)
{
    // The returned parts are members of the window: the caller does not own them, and the pointers
    // end with the window.
    switch (interfaceType) {
    case IRyWindowInterfaceEventHandler::INTERFACE_ID:
        return &m_eventHandler;
    case IRyWindowInterfaceCursor::INTERFACE_ID:
        return &m_cursor;
    case IRyWindowInterfaceCamera::INTERFACE_ID:
        return &m_camera;
    default:
        reportError(__LINE__);
        return nullptr;
    }
}

// ---- attachments

int CRyWindow::setScene(int sceneId)
{
    CRyWorld* const world = this->world();
    if (world == nullptr || world->findScene(sceneId) == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    std::int32_t currentScene = 0;
    std::int32_t currentContext = 0;
    // A view stores scene and context as a pair, so the current context is read first and written
    // back unchanged. The observer is not moved here; it keeps its recorded pair until
    // setSceneContext() replaces it.
    if (m_camera.getViewScene(0, &currentScene, &currentContext) != 0 ||
        m_camera.setViewScene(0, sceneId, currentContext) != 0) {
        reportError(__LINE__);
        return 1;
    }
    m_sceneIdAttribute.setValue(sceneId);
    return 0;
}

int CRyWindow::getScene(int* sceneId)
{
    CRyWorld* const world = this->world();
    std::int32_t scene = 0;
    std::int32_t context = 0;
    if (sceneId == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // Once the pointer is known to be valid, a failure also writes 0, so the caller does not read
    // a stale id.
    if (world == nullptr || m_camera.getViewScene(0, &scene, &context) != 0 || world->findScene(scene) == nullptr) {
        *sceneId = 0;
        reportError(__LINE__);
        return 1;
    }
    *sceneId = scene;
    return 0;
}

// Only attaches; recording the pair is left to setSceneContext(), which does so after the camera
// has accepted the change.
int CRyWindow::observe(int sceneId, int contextId)
{
    CRyWorld* const world = this->world();
    BRySceneContext* context = world != nullptr ? world->findSceneContext(sceneId, contextId) : nullptr;
    if (context == nullptr || context->attachObserver(&m_observer) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// A context that no longer exists is passed over silently. The remembered pair is not touched, so
// this form can also undo an attachment that was not recorded yet.
void CRyWindow::stopObserving(int sceneId, int contextId)
{
    CRyWorld* const world = this->world();
    if (BRySceneContext* context = world != nullptr ? world->findSceneContext(sceneId, contextId) : nullptr) {
        context->detachObserver(&m_observer);
    }
}

void CRyWindow::stopObserving()
{
    // The pair is forgotten even when its context has already gone.
    if (m_observedContextId != 0) {
        stopObserving(m_observedSceneId, m_observedContextId);
    }
    m_observedSceneId = 0;
    m_observedContextId = 0;
}

// The observer follows view 0's context. It leaves the pair it was attached
// to, whatever scene view 0 names by now, and only once the new context has
// taken it, so that a refusal changes nothing.
int CRyWindow::setSceneContext(int sceneContextId)
{
    if (world() == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    std::int32_t sceneId = 0;
    std::int32_t currentContext = 0;
    if (m_camera.getViewScene(0, &sceneId, &currentContext) != 0) {
        reportError(__LINE__);
        return 1;
    }
    if (sceneContextId == currentContext) {
        return 0;
    }
    // True when view 0 was pointed elsewhere, for example through the camera interface, while the
    // observer still sits on the requested pair. Attaching again would then register it twice, and
    // detaching would lose the very pair that is wanted.
    const bool observedAlready = sceneId == m_observedSceneId && sceneContextId == m_observedContextId;
    const bool attachesNow = sceneContextId != 0 && !observedAlready;
    if (attachesNow && observe(sceneId, sceneContextId) != 0) {
        return 1;
    }
    // If the camera refuses, only an attachment made by this call is undone; one that existed
    // before stays.
    if (m_camera.setViewScene(0, sceneId, sceneContextId) != 0) {
        if (attachesNow) {
            stopObserving(sceneId, sceneContextId);
        }
        reportError(__LINE__);
        return 1;
    }
    // With the observer on (2, 5) and a request for context 7, it is attached to (2, 7) above,
    // leaves (2, 5) here and then records (2, 7). A request for context 0 attaches nothing and
    // ends with the pair 0, 0.
    if (!observedAlready) {
        stopObserving();
        if (sceneContextId != 0) {
            m_observedSceneId = sceneId;
            m_observedContextId = sceneContextId;
        }
    }
    m_sceneContextIdAttribute.setValue(sceneContextId);
    return 0;
}

int CRyWindow::getSceneContext(int* sceneContextId)
{
    CRyWorld* const world = this->world();
    // No world answers 4 and any other failure 1. Unlike getScene(), a failure leaves the caller's
    // variable unwritten.
    if (world == nullptr) {
        reportError(__LINE__);
        return 4;
    }
    std::int32_t scene = 0;
    std::int32_t context = 0;
    if (sceneContextId == nullptr || m_camera.getViewScene(0, &scene, &context) != 0 ||
        world->findSceneContext(scene, context) == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *sceneContextId = context;
    return 0;
}

int CRyWindow::setInteractor(int interactorId)
{
    CRyWorld* const world = this->world();
    // The previous interactor is released first, so passing the current id again detaches and
    // reattaches the window. Passing 0 only detaches.
    if (world != nullptr && m_interactorId != 0) {
        if (BRyInteractor* previous = world->findInteractor(m_interactorId)) {
            previous->detachWindow(id());
        }
    }
    if (world != nullptr && interactorId != 0) {
        if (BRyInteractor* interactor = world->findInteractor(interactorId)) {
            interactor->attachWindow(id());
        }
    }
    // The id is stored whether or not an interactor was found for it, and the result is 0 either
    // way.
    m_interactorId = interactorId;
    m_interactorIdAttribute.setValue(interactorId);
    return 0;
}

int CRyWindow::getInteractor(int* interactorId)
{
    if (interactorId != nullptr) {
        *interactorId = m_interactorId;
    }
    return 0;
}

int CRyWindow::setView(int viewId)
{
    CRyWorld* const world = this->world();
    if (world == nullptr) {
        reportError(__LINE__);
        return 4;
    }
    // An id of 0 means detach. The current view is then looked up instead, because its subtype
    // decides the path below.
    BRyView* view = world->findView(viewId != 0 ? viewId : m_viewId);
    if (view == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    switch (view->subtype()) {
    case kWin32View:
    case kExternalView:
    case kBitmapView:
        if (viewId != 0) {
            // A handler serves one view: it leaves the one it served first.
            const std::int32_t previous = m_viewEventHandler.registeredViewId();
            if (previous != 0 && previous != viewId && world->findView(previous) != nullptr) {
                m_viewEventHandler.detachFromView();
            }
            // attachToView() takes no view id, so the new one is in place before the call. Setting
            // the view that is already served skips the attachment.
            m_viewId = viewId;
            if (m_viewEventHandler.registeredViewId() != viewId) {
                m_viewEventHandler.attachToView();
            }
        } else {
            m_viewEventHandler.detachFromView();
            m_viewId = 0;
        }
        break;
    // These subtypes are refused without an error report, and the current view and handler stay as
    // they were.
    case 0:
    case 4:
        return 1;
    // Any other subtype leaves the attachment unchanged and still answers 0; the attribute is
    // simply rewritten with the current id.
    default:
        break;
    }
    m_viewIdAttribute.setValue(m_viewId);
    return 0;
}

int CRyWindow::getView(int* viewId)
{
    // Having no view is an ordinary answer: 1 with the id set to 0, and no error report.
    if (m_viewId == 0) {
        if (viewId != nullptr) {
            *viewId = 0;
        }
        return 1;
    }
    CRyWorld* const world = worldId() != 0 ? this->world() : nullptr;
    if (world == nullptr) {
        reportError(__LINE__);
        return 4;
    }
    // The view was set but has since left the world; this too is answered without a report, and
    // the caller's variable is not written.
    if (world->findView(m_viewId) == nullptr) {
        return 1;
    }
    if (viewId == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *viewId = m_viewId;
    return 0;
}

void CRyWindow::detachFrame()
{
    if (IRyRenderingInterfaceFrame* frame = findFrame()) {
        frame->detachView();
    }
}

int CRyWindow::setRenderingDeviceContext(int deviceId, int deviceContextId)
{
    CRyWorld* const world = this->world();
    if (world == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // Detaching with 0, 0 needs the view as well, so a host has to release the device context
    // before it calls setView(0). The ids passed in only choose which message is printed.
    if (m_viewId == 0) {
        if (IRyCRT* services = crt()) {
            services->printf(deviceId != 0 || deviceContextId != 0
                                 ? "**Error: Can't attach Renderingdevice Context without a View.\n"
                                 : "**Error: View detached from Frame before Renderingdevice Context.\n");
        }
        reportError(__LINE__);
        return 1;
    }
    // The old frame lets go of the view before a new one takes it. If the old device or context
    // can no longer be found, the call ends here with the stored ids unchanged.
    if (m_deviceId != 0 && m_deviceContextId != 0) {
        if (world->findRenderingDevice(m_deviceId) == nullptr ||
            world->findRenderingDeviceContext(m_deviceId, m_deviceContextId) == nullptr) {
            reportError(__LINE__);
            return 1;
        }
        detachFrame();
    }
    // If either id is 0, nothing is attached and both values are stored as given.
    if (deviceId != 0 && deviceContextId != 0) {
        if (world->findRenderingDevice(deviceId) == nullptr) {
            reportError(__LINE__);
            return 1;
        }
        BRyRenderingDeviceContext* context = world->findRenderingDeviceContext(deviceId, deviceContextId);
        if (context == nullptr) {
            reportError(__LINE__);
            return 1;
        }
        IRyRenderingInterfaceFrame* frame =
            IRyRenderingInterfaceFrame::cast(crt(), context->getInterface(IRyRenderingInterfaceFrame::INTERFACE_ID));
        // A context without a frame interface is accepted; only a frame that refuses the view
        // makes the call fail.
        if (frame != nullptr && frame->attachView(m_viewId) != 0) {
            reportError(__LINE__);
            return 1;
        }
    }
    m_deviceId = deviceId;
    m_deviceContextId = deviceContextId;
    m_deviceIdAttribute.setValue(deviceId);
    m_deviceContextIdAttribute.setValue(deviceContextId);
    return 0;
}

int CRyWindow::getRenderingDeviceContext(int* deviceId, int* deviceContextId)
{
    if (deviceId != nullptr) {
        *deviceId = m_deviceId;
    }
    if (deviceContextId != nullptr) {
        *deviceContextId = m_deviceContextId;
    }
    return 0;
}

// ---- services

BRyRenderingDeviceContext* CRyWindow::findDeviceContext() const
{
    // A context is looked up within its device, so both ids must be set.
    CRyWorld* const world = this->world();
    if (world == nullptr || m_deviceId == 0 || m_deviceContextId == 0) {
        return nullptr;
    }
    return world->findRenderingDeviceContext(m_deviceId, m_deviceContextId);
}

IRyRenderingInterfaceFrame* CRyWindow::findFrame() const
{
    BRyRenderingDeviceContext* context = findDeviceContext();
    return context != nullptr ? IRyRenderingInterfaceFrame::cast(
                                    crt(), context->getInterface(IRyRenderingInterfaceFrame::INTERFACE_ID))
                              : nullptr;
}

IRyViewInterfaceScreen* CRyWindow::getScreen()
{
    CRyWorld* const world = this->world();
    BRyView* view = world != nullptr && m_viewId != 0 ? world->findView(m_viewId) : nullptr;
    // A bitmap view ends here with null, which turns invalidateView() and cursorChanged() into
    // calls without effect for it.
    if (view == nullptr || (view->subtype() != kWin32View && view->subtype() != kExternalView)) {
        return nullptr;
    }
    return IRyViewInterfaceScreen::cast(crt(), view->getInterface(IRyViewInterfaceScreen::INTERFACE_ID));
}

// The answer is 0 even when there is no screen to invalidate.
std::int32_t CRyWindow::invalidateView(const char* reason)
{
    if (IRyViewInterfaceScreen* screen = getScreen()) {
        screen->invalidate(reason);
    }
    return 0;
}

void CRyWindow::cursorChanged()
{
    if (IRyViewInterfaceScreen* screen = getScreen()) {
        screen->cursorChanged();
    }
}

std::int32_t CRyWindow::requestRedraw(const char* reason)
{
    // The flag covers just the interactor refresh, during which isPainting() is true and cursor
    // updates hold back. It is cleared again before the view is invalidated.
    m_painting = 1;
    m_viewEventHandler.refreshInteractor();
    m_painting = 0;
    return invalidateView(reason);
}

std::int32_t CRyWindow::getMainCamera(double location[3], double direction[3], double up[3])
{
    // Reading stops at the first failure, so the arrays of the later reads stay unwritten; a
    // caller should use them only when the result is 0.
    std::int32_t result = m_camera.getCameraLocation(0, location);
    if (result == 0) {
        result = m_camera.getCameraDirection(0, direction);
    }
    if (result == 0) {
        result = m_camera.getCameraUpVector(0, up);
    }
    return result;
}

// ---- events of the view

// The host hears of the view's window being made and destroyed with the
// value 3, as hosts expect it.
std::int32_t CRyWindow::onCreate() { return m_eventHandler.fireCreateEvent(3); }

std::int32_t CRyWindow::onDestroy() { return m_eventHandler.fireDestroyEvent(3); }

std::int32_t CRyWindow::onTimer() { return m_eventHandler.fireTimerEvent(); }

std::int32_t CRyWindow::onSize(std::int32_t width, std::int32_t height)
{
    // A view never has a negative size; a negative one is not stored.
    if (width < 0 || height < 0) {
        reportError(__LINE__);
        return 0;
    }
    // Only view 0 follows the size of the view's window. Zero passes the test above, so a size of
    // 0 x 0 does reach the camera.
    m_camera.setMainViewSize(width, height);
    return 0;
}

std::int32_t CRyWindow::onDisplayChanged()
{
    // Setting the ids the window already has is not an empty step: the frame is detached from the
    // view and attached again, and only then is the view invalidated. The result is not passed on.
    setRenderingDeviceContext(m_deviceId, m_deviceContextId);
    invalidateView("OnDisplayChanged");
    return 0;
}

std::int32_t CRyWindow::onQueryNewPalette()
{
    // Without a view, device context or frame there is no palette to handle, and the event still
    // answers 0.
    if (IRyRenderingInterfaceFrame* frame = findFrame()) {
        frame->queryNewPalette();
    }
    return 0;
}

std::int32_t CRyWindow::onPaletteChanged()
{
    if (IRyRenderingInterfaceFrame* frame = findFrame()) {
        frame->paletteChanged();
    }
    return 0;
}
