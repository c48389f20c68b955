/*
 * Keeps the cameras of a window's views as rows of a host table and answers picking and projection
 * questions from them. Row 0 is the main view, inserted by the constructor; detail views get
 * rising ids from 1. A setter copies the row into a CRyCameraView, edits the copy and writes the
 * whole record back. Changes to the camera itself go through changeCamera, which stores first,
 * then asks the view's callback and puts the old values back on a veto. Fog, position and scene
 * setters skip the callback. A detail view with a negative position is placed against view 0's
 * current size, so its geometry depends on that row.
 */
#include "standard/window/CRyWindowInterfaceCamera.h"

#include "BRyRuntime.h"
#include "IRyCRT.h"
#include "core/CRyModuleHost.h"
#include "standard/window/CRyCameraGeometry.h"
#include "standard/window/IRyWindowCameraOwner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const int kTable[] = {50, 50};
const int kUniqueIndex[] = {1, 1};
const int kIdKey[] = {0, RY_KEY_LIST_END};

// Perspective depths closer to the eye plane than this have no projection.
const double kSmallestDepth = 0.00001;

// False for a null pointer or a component that is not a finite number.
bool readVector(const double* in, CRyVector3d& out)
{
    // On failure out keeps its old value, so callers must test the answer before using the vector.
    if (in == nullptr || !std::isfinite(in[0]) || !std::isfinite(in[1]) || !std::isfinite(in[2])) {
        return false;
    }
    out.set(in[0], in[1], in[2]);
    return true;
}

void writeVector(const CRyVector3d& v, double* out)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

CRyVector3d scaled(const CRyVector3d& v, double f) { return CRyVector3d(v.x * f, v.y * f, v.z * f); }

CRyVector3d sum(const CRyVector3d& a, const CRyVector3d& b) { return CRyVector3d(a.x + b.x, a.y + b.y, a.z + b.z); }

// v / |v|, or v itself when it has no length. The square root and the
// reciprocal of the squared length do not wait for each other, which halves
// the wait of a pick ray for its direction.
CRyVector3d unitVector(const CRyVector3d& v)
{
    const double lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    // The negated comparison also catches a squared length that is not a number. Zero and
    // overflowed lengths take the same way out, because the reciprocal below would be useless for
    // them.
    if (!(lengthSquared > 0.0) || !std::isfinite(lengthSquared)) {
        CRyVector3d fallback = v;
        fallback.normalize();
        return fallback;
    }
    // The factor sqrt(s) * (1 / s) equals 1 / sqrt(s). For (3, 0, 4) s is 25, the factor is 5 *
    // 0.04 = 0.2 and the result is (0.6, 0, 0.8).
    return scaled(v, std::sqrt(lengthSquared) * (1.0 / lengthSquared));
}

std::int32_t saturate(std::int64_t value)
{
    // The clamp runs in 64 bits before the narrowing, so 2147483647 + 100 ends as 2147483647
    // instead of wrapping to a negative edge.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// The cached focal angle starts as not a number, which compares unequal to everything. The first
// focalLength call therefore computes a value even for a frame of 0 x 0 pixels, which would
// otherwise match the cached size.
CRyWindowInterfaceCamera::CRyWindowInterfaceCamera(BRyRuntime* runtime, IRyWindowCameraOwner* owner)
    : m_owner(owner), m_lastDetailViewId(0), m_table(0), m_byId(0), m_runtime(runtime),
      m_tables(hostTables(runtime)), m_focalWidth(0), m_focalHeight(0),
      m_focalAngle(std::numeric_limits<double>::quiet_NaN()), m_focal(0.0f), m_mainViewPresent(false)
{
    // Table, index and main row are built in this order, since each step needs the one before. A
    // failure leaves both handles 0 and m_mainViewPresent false; the constructor reports nothing
    // itself.
    IRyTableStore* store = tables();
    if (store == nullptr) {
        return;
    }
    m_table = store->createTable(kTable, viewRecordColumns(), __FILE__, __LINE__);
    if (m_table == 0) {
        return;
    }
    m_byId = store->createIndex(m_table, kUniqueIndex, kIdKey, __FILE__, __LINE__);
    const viewrecord_t mainView = CRyCameraView::mainViewDefaults().toRecord();
    if (m_byId == 0 || store->insert(m_table, &mainView) != 0) {
        releaseTables();
        return;
    }
    m_mainViewPresent = true;
}

CRyWindowInterfaceCamera::~CRyWindowInterfaceCamera() { releaseTables(); }

void CRyWindowInterfaceCamera::releaseTables()
{
    // The index is destroyed before the table it was created on. Zeroing the handles afterwards
    // makes a second call harmless, which matters because the destructor also runs after a
    // constructor that already cleaned up.
    IRyTableStore* store = tables();
    if (store != nullptr) {
        if (m_byId != 0) {
            store->destroyIndex(m_byId);
        }
        if (m_table != 0) {
            store->destroyTable(m_table);
        }
    }
    m_byId = 0;
    m_table = 0;
}

IRyCRT* CRyWindowInterfaceCamera::crt() const { return hostServices(m_runtime); }

IRyTableStore* CRyWindowInterfaceCamera::tables() const { return m_tables; }

float CRyWindowInterfaceCamera::focalLength(const CRyCameraFrame& frame) const
{
    // A cache of one entry, keyed by size and angle, the three inputs of the focal length.
    // Repeated projections through one view reuse it, while switching between views of different
    // sizes recomputes it. Any further input to focalLengthPixels would have to join this
    // comparison.
    if (frame.width != m_focalWidth || frame.height != m_focalHeight || frame.viewAngle != m_focalAngle) {
        m_focalWidth = frame.width;
        m_focalHeight = frame.height;
        m_focalAngle = frame.viewAngle;
        m_focal = focalLengthPixels(frame.width, frame.height, frame.viewAngle);
    }
    return m_focal;
}

void CRyWindowInterfaceCamera::reportError(int line) const
{
    // Without host services the error is dropped, so callers still have to return their own
    // failure code.
    if (IRyCRT* services = crt()) {
        services->error(__FILE__, line);
    }
}

bool CRyWindowInterfaceCamera::findView(std::int32_t viewId, CRyCameraView& view) const
{
    viewrecord_t record;
    // The caller's view is written only after the row was found; on failure it keeps what it held.
    if (!findRecord(viewId, record)) {
        return false;
    }
    view = CRyCameraView::fromRecord(record);
    return true;
}

bool CRyWindowInterfaceCamera::storeView(const CRyCameraView& view)
{
    if (!isValid()) {
        return false;
    }
    // The record carries every field, not just the edited ones. Callers must start from a copy
    // that findView delivered, or they would overwrite the rest of the row with defaults.
    const viewrecord_t record = view.toRecord();
    return tables()->update(m_byId, &record) == 0;
}

template <class Visit>
bool CRyWindowInterfaceCamera::scanRecords(Visit visit) const
{
    // The visitor returns true to go on and false to stop. Both ways of leaving the loop reach
    // closeCursor, so the visitor must not leave by any other route.
    if (!isValid()) {
        return false;
    }
    IRyTableStore* store = tables();
    const RyTableHandle cursor = store->openCursor(m_table, __FILE__, __LINE__);
    if (cursor == 0) {
        return false;
    }
    viewrecord_t record{};
    int answer = RY_CURSOR_ROW;
    while ((answer = store->next(cursor, &record)) == RY_CURSOR_ROW) {
        if (!visit(static_cast<const viewrecord_t&>(record))) {
            break;
        }
    }
    store->closeCursor(cursor);
    // A visitor that stopped early leaves the answer at RY_CURSOR_ROW, and a complete pass leaves
    // RY_CURSOR_END. Both count as success; any other answer means the host failed partway and the
    // rows seen may be incomplete.
    return answer == RY_CURSOR_ROW || answer == RY_CURSOR_END;
}

template <class Visit>
bool CRyWindowInterfaceCamera::scanViews(Visit visit) const
{
    return scanRecords([&](const viewrecord_t& record) { return visit(static_cast<std::int32_t>(record.viewId)); });
}

bool CRyWindowInterfaceCamera::viewIsGone(std::int32_t viewId) const
{
    // A failed findView does not tell a missing row from a failed lookup. This scan does: it
    // answers true only when the cursor ran properly and the id did not turn up, so a failing
    // table is not taken for a deleted view.
    bool seen = false;
    const bool scanned = scanViews([&](std::int32_t id) {
        seen = id == viewId;
        return !seen;
    });
    return scanned && !seen;
}

template <class Edit>
std::int32_t CRyWindowInterfaceCamera::editView(std::int32_t viewId, const char* reason, Edit edit)
{
    // The edit works on a copy, and the redraw is requested only once the copy is stored. A null
    // reason stores silently. The change callback is not asked on this path, so fields that need
    // its consent belong in changeCamera.
    CRyCameraView view;
    if (!findView(viewId, view)) {
        return 1;
    }
    edit(view);
    if (!storeView(view)) {
        return 1;
    }
    if (reason != nullptr && m_owner != nullptr) {
        m_owner->requestRedraw(reason);
    }
    return 0;
}

template <class Read>
std::int32_t CRyWindowInterfaceCamera::readView(std::int32_t viewId, Read read) const
{
    CRyCameraView view;
    if (!findView(viewId, view)) {
        return 1;
    }
    read(view);
    return 0;
}

template <class T>
std::int32_t CRyWindowInterfaceCamera::readField(std::int32_t viewId, T CRyCameraView::*field, T* out) const
{
    // A null out is refused before the table is touched, and out stays unwritten when the view is
    // missing.
    if (out == nullptr) {
        return 1;
    }
    return readView(viewId, [&](const CRyCameraView& view) { *out = view.*field; });
}

std::int32_t CRyWindowInterfaceCamera::readVectorField(std::int32_t viewId, CRyVector3d CRyCameraView::*field,
                                                       double out[3]) const
{
    if (out == nullptr) {
        return 1;
    }
    return readView(viewId, [&](const CRyCameraView& view) { writeVector(view.*field, out); });
}

std::int32_t CRyWindowInterfaceCamera::storeNumber(std::int32_t viewId, double CRyCameraView::*field, double value,
                                                   double lowest, double highest)
{
    // Not a number would pass any clamp.
    if (!std::isfinite(value)) {
        return 1;
    }
    // Finite values outside the range are pulled to its nearest end and still count as success: a
    // fraction of 1.5 with the limits 0 and 1 is stored as 1. Infinities are refused above rather
    // than clamped.
    const double kept = std::clamp(value, lowest, highest);
    return editView(viewId, nullptr, [&](CRyCameraView& view) { view.*field = kept; });
}

bool CRyWindowInterfaceCamera::detailOrigin(const CRyCameraFrame& view, std::int64_t& x0, std::int64_t& y0) const
{
    // Once view 0 is deleted, detail views have no origin at all, even those with positive
    // positions that would not need its size. The flag answers this without a table lookup.
    if (!m_mainViewPresent) {
        return false;
    }
    x0 = view.x;
    y0 = view.y;
    if (x0 >= 0 && y0 >= 0) {
        return true;  // placed from the top left corner: view 0's size plays no part
    }
    CRyCameraFrame mainView;
    if (!findFrame(0, mainView)) {
        return false;
    }
    // A negative coordinate counts back from the right or bottom edge. With view 0 at 800 pixels
    // wide, x = -200 becomes 600. The two axes are treated separately, so one may be relative
    // while the other is not.
    if (x0 < 0) {
        x0 += mainView.width;
    }
    if (y0 < 0) {
        y0 += mainView.height;
    }
    return true;
}

CRyWindowInterfaceCamera::Verdict CRyWindowInterfaceCamera::offerChange(const CRyCameraView& view,
                                                                         const char* reason)
{
    // A nonzero answer of the callback is a veto, and then no redraw is requested. A view without
    // a callback accepts every change. Without an owner the callback still runs, with 0 for both
    // ids.
    if (view.changeCallback != nullptr) {
        const std::int32_t worldId = m_owner != nullptr ? m_owner->cameraWorldId() : 0;
        const std::int32_t windowId = m_owner != nullptr ? m_owner->cameraWindowId() : 0;
        if (view.changeCallback(worldId, windowId) != 0) {
            return Verdict::Vetoed;
        }
    }
    if (m_owner != nullptr) {
        m_owner->requestRedraw(reason);
    }
    return Verdict::Accepted;
}

std::int32_t CRyWindowInterfaceCamera::notifyChange(std::int32_t viewId, const char* reason)
{
    // Offers the view as it is stored now, without changing it. A veto and a missing view both
    // answer 1, and there is nothing to put back.
    CRyCameraView view;
    if (!findView(viewId, view)) {
        return 1;
    }
    return offerChange(view, reason) == Verdict::Accepted ? 0 : 1;
}

// The one path by which a camera field changes with the callback's consent. Only the fields named
// by the mask are compared, stored and, after a veto, restored; the rest of proposed is ignored,
// so callers may leave it at its initial values.
std::int32_t CRyWindowInterfaceCamera::changeCamera(std::int32_t viewId, const char* reason,
                                                    const CRyCameraView& proposed, unsigned fields,
                                                    bool evenWhenEqual)
{
    CRyCameraView before;
    if (!findView(viewId, before)) {
        return 1;
    }
    // An unchanged value succeeds without a store, a callback or a redraw. This also ends the
    // recursion when a callback sets the value that is already stored.
    if (!evenWhenEqual && sameCameraFields(before, proposed, fields)) {
        return 0;
    }
    CRyCameraView changed = before;
    copyCameraFields(changed, proposed, fields);
    // The new values are stored before the callback runs, so a callback that reads the camera sees
    // the proposed state.
    if (!storeView(changed)) {
        return 1;
    }
    if (offerChange(changed, reason) == Verdict::Accepted) {
        return 0;
    }
    // The callback may have changed other fields of the view, or deleted it:
    // put back only what this change stored, into the row as it is now.
    CRyCameraView now;
    if (!findView(viewId, now)) {
        // When the callback deleted the view, nothing is left to restore and the change still
        // counts as vetoed. A row that cannot be read for another reason is an error, because the
        // refused values may still be stored.
        if (viewIsGone(viewId)) {
            return CHANGE_VETOED;
        }
        reportError(__LINE__);
        return 1;
    }
    // Suppose the angle goes from 60 to 45 and the callback sets a fog type, then vetoes. The
    // angle returns to 60 and the new fog type stays, because now was read after the callback and
    // only the masked fields are overwritten.
    copyCameraFields(now, before, fields);
    if (!storeView(now)) {
        reportError(__LINE__);
        return 1;
    }
    return CHANGE_VETOED;
}

std::int32_t CRyWindowInterfaceCamera::changeVector(std::int32_t viewId, const char* reason, const double value[3],
                                                    CRyVector3d CRyCameraView::*field, unsigned fields)
{
    // The member pointer and the mask must name the same field. The pointer decides where the
    // value is placed in proposed, the mask what changeCamera copies from there.
    CRyCameraView proposed{};
    if (!readVector(value, proposed.*field)) {
        return 1;
    }
    return changeCamera(viewId, reason, proposed, fields, false);
}

std::int32_t CRyWindowInterfaceCamera::createDetailView(std::int32_t* viewId)
{
    // The limit is tested before the increment, which would otherwise overflow a signed integer.
    // These early refusals leave *viewId alone, while a refused insert sets it to 0. Ids are not
    // reused after a deletion, so an old id cannot reach a newer detail view.
    if (viewId == nullptr || !isValid() || m_lastDetailViewId == std::numeric_limits<std::int32_t>::max()) {
        return 1;
    }
    // The id is used up also when the host refuses the row.
    const std::int32_t id = ++m_lastDetailViewId;
    const viewrecord_t record = CRyCameraView::detailViewDefaults(id).toRecord();
    if (tables()->insert(m_table, &record) != 0) {
        *viewId = 0;
        return 1;
    }
    *viewId = id;
    if (m_owner != nullptr) {
        m_owner->requestRedraw("createDetailView");
    }
    return 0;
}

std::int32_t CRyWindowInterfaceCamera::deleteDetailView(std::int32_t viewId)
{
    CRyCameraView view;
    if (!findView(viewId, view)) {
        return 1;
    }
    const viewrecord_t record = view.toRecord();
    if (tables()->remove(m_byId, &record) != 0) {
        return 1;
    }
    // Id 0 is accepted here too. Clearing the flag makes detailOrigin refuse from now on, which
    // stops picking in detail views and their rectangles.
    if (viewId == 0) {
        m_mainViewPresent = false;
    }
    if (m_owner != nullptr) {
        m_owner->requestRedraw("deleteDetailView");
    }
    return 0;
}

std::int32_t CRyWindowInterfaceCamera::setDetailViewPosition(std::int32_t viewId, std::int32_t x, std::int32_t y,
                                                             std::int32_t width, std::int32_t height)
{
    // Position and size are stored as given. Negative positions are not resolved here but in
    // detailOrigin at each use, so such a view follows later changes of the main view's size.
    return editView(viewId, "setDetailViewPosition", [&](CRyCameraView& view) {
        view.x = x;
        view.y = y;
        view.width = width;
        view.height = height;
    });
}

// Redraws with the reason text of a position change, as hosts that trace
// redraws expect.
std::int32_t CRyWindowInterfaceCamera::setViewScene(std::int32_t viewId, std::int32_t sceneId,
                                                    std::int32_t sceneContextId)
{
    return editView(viewId, "setDetailViewPosition", [&](CRyCameraView& view) {
        view.sceneId = sceneId;
        view.sceneContextId = sceneContextId;
    });
}

std::int32_t CRyWindowInterfaceCamera::setCameraOrientation(std::int32_t viewId, const double location[3],
                                                            const double direction[3], const double up[3])
{
    CRyCameraView proposed{};
    // All three vectors are checked before anything is stored, so a bad one leaves the camera
    // untouched. They are then stored together and the callback is asked once. Unlike the single
    // setters, this one asks and redraws even when the values are equal.
    if (!readVector(location, proposed.location) || !readVector(direction, proposed.direction) ||
        !readVector(up, proposed.up)) {
        return 1;
    }
    return changeCamera(viewId, "setCameraOrientation", proposed, RY_CAMERA_ORIENTATION, true);
}

std::int32_t CRyWindowInterfaceCamera::setCameraLocation(std::int32_t viewId, const double location[3])
{
    return changeVector(viewId, "setCameraLocation", location, &CRyCameraView::location, RY_CAMERA_LOCATION);
}

std::int32_t CRyWindowInterfaceCamera::getCameraLocation(std::int32_t viewId, double location[3])
{
    return readVectorField(viewId, &CRyCameraView::location, location);
}

std::int32_t CRyWindowInterfaceCamera::setCameraDirection(std::int32_t viewId, const double direction[3])
{
    return changeVector(viewId, "setCameraDirection", direction, &CRyCameraView::direction, RY_CAMERA_DIRECTION);
}

std::int32_t CRyWindowInterfaceCamera::getCameraDirection(std::int32_t viewId, double direction[3])
{
    return readVectorField(viewId, &CRyCameraView::direction, direction);
}

std::int32_t CRyWindowInterfaceCamera::setCameraUpVector(std::int32_t viewId, const double up[3])
{
    return changeVector(viewId, "setCameraUpVector", up, &CRyCameraView::up, RY_CAMERA_UP);
}

std::int32_t CRyWindowInterfaceCamera::getCameraUpVector(std::int32_t viewId, double up[3])
{
    return readVectorField(viewId, &CRyCameraView::up, up);
}

// Any mode is kept; the projections answer modes other than perspective and
// parallel with finite fallbacks.
std::int32_t CRyWindowInterfaceCamera::setProjectionMode(std::int32_t viewId, std::int32_t mode)
{
    CRyCameraView proposed{};
    proposed.projectionMode = mode;
    return changeCamera(viewId, "setProjectionMode", proposed, RY_CAMERA_PROJECTION_MODE, false);
}

std::int32_t CRyWindowInterfaceCamera::getProjectionMode(std::int32_t viewId, std::int32_t* mode)
{
    return readField(viewId, &CRyCameraView::projectionMode, mode);
}

// Angles of 0 or 180 degrees and beyond have no finite focal length, or a
// mirrored one.
std::int32_t CRyWindowInterfaceCamera::setViewAngle(std::int32_t viewId, double degrees)
{
    // The range is tested in its positive form and negated, so that not a number, which fails both
    // comparisons, is refused as well.
    if (!(degrees > 0.0 && degrees < 180.0)) {
        return 1;
    }
    CRyCameraView proposed{};
    proposed.viewAngle = degrees;
    return changeCamera(viewId, "setViewAngle", proposed, RY_CAMERA_VIEW_ANGLE, false);
}

std::int32_t CRyWindowInterfaceCamera::getViewAngle(std::int32_t viewId, double* degrees)
{
    return readField(viewId, &CRyCameraView::viewAngle, degrees);
}

// A scale of 0 divides by zero and a negative one mirrors the view.
std::int32_t CRyWindowInterfaceCamera::setViewScale(std::int32_t viewId, double unitsPerPixel)
{
    if (!(unitsPerPixel > 0.0 && std::isfinite(unitsPerPixel))) {
        return 1;
    }
    CRyCameraView proposed{};
    proposed.viewScale = unitsPerPixel;
    return changeCamera(viewId, "setViewScale", proposed, RY_CAMERA_VIEW_SCALE, false);
}

std::int32_t CRyWindowInterfaceCamera::getViewScale(std::int32_t viewId, double* scale)
{
    return readField(viewId, &CRyCameraView::viewScale, scale);
}

std::int32_t CRyWindowInterfaceCamera::setLodScale(std::int32_t viewId, double scale)
{
    if (!std::isfinite(scale)) {
        return 1;
    }
    CRyCameraView view;
    if (!findView(viewId, view)) {
        return 1;
    }
    // The level of detail scale is compared by hand because it does not go through changeCamera:
    // an equal value causes no redraw, and a new one is stored without asking the callback.
    if (view.lodScale == scale) {
        return 0;
    }
    view.lodScale = scale;
    if (!storeView(view)) {
        return 1;
    }
    if (m_owner != nullptr) {
        m_owner->requestRedraw("setLodScale");
    }
    return 0;
}

std::int32_t CRyWindowInterfaceCamera::getLodScale(std::int32_t viewId, double* scale)
{
    return readField(viewId, &CRyCameraView::lodScale, scale);
}

std::int32_t CRyWindowInterfaceCamera::getPixelSize(std::int32_t viewId, double* constant, double* factor)
{
    CRyCameraFrame view;
    if (constant == nullptr || factor == nullptr || !findFrame(viewId, view)) {
        return 1;
    }
    // A pixel at a given depth covers constant + factor * depth units. In parallel projection the
    // depth plays no part, so the factor is 0; in perspective the size grows from 0 at the eye.
    switch (view.projectionMode) {
    case PROJECTION_PARALLEL:
        *constant = view.viewScale;
        *factor = 0.0;
        return 0;
    case PROJECTION_PERSPECTIVE: {
        // The angle spans the longer side, and multiplying by pi / 360 gives half of it in
        // radians. For 90 degrees and 800 x 600 pixels the factor is 1 / 400 = 0.0025, so a pixel
        // at depth 100 covers 0.25 units. The lower bound of 1 avoids a division by zero for an
        // empty view.
        const double halfLonger = static_cast<double>(std::max(view.width, view.height)) * 0.5;
        *constant = 0.0;
        *factor = std::tan(view.viewAngle * (kSinglePrecisionPi / 360.0)) / std::max(halfLonger, 1.0);
        return 0;
    }
    default:
        reportError(__LINE__);
        return 1;
    }
}

std::int32_t CRyWindowInterfaceCamera::getViewportSize(std::int32_t viewId, std::int32_t* width, std::int32_t* height)
{
    if (width == nullptr || height == nullptr) {
        return 1;
    }
    return readView(viewId, [&](const CRyCameraView& view) {
        *width = view.width;
        *height = view.height;
    });
}

std::int32_t CRyWindowInterfaceCamera::getPickRay(std::int32_t viewId, std::int32_t x, std::int32_t y, double origin[3],
                                                  double direction[3])
{
    CRyCameraFrame view;
    if (origin == nullptr || direction == nullptr || !findFrame(viewId, view)) {
        return 1;
    }
    // Window pixels become pixels of the view; 64 bits hold any stored
    // position.
    std::int64_t viewX = x;
    std::int64_t viewY = y;
    // View 0 starts at the window's corner, so its pixels need no shift. For a detail view at x =
    // 600, window pixel 650 becomes view pixel 50.
    if (viewId != 0) {
        std::int64_t x0 = 0;
        std::int64_t y0 = 0;
        if (!detailOrigin(view, x0, y0)) {
            return 1;
        }
        viewX -= x0;
        viewY -= y0;
    }
    // An empty view counts as one pixel wide and high. The offsets below are measured from the
    // view's centre: pixel 600 in a width of 800 gives 200.
    const float width = static_cast<float>(std::max(view.width, std::int32_t{1}));
    const float height = static_cast<float>(std::max(view.height, std::int32_t{1}));
    const float offsetX = static_cast<float>(viewX) - width * 0.5f;
    const float offsetY = static_cast<float>(viewY) - height * 0.5f;
    // This vector has unit length only when direction and up are perpendicular unit vectors. The
    // setters store the vectors as given, so the scale of the ray offsets rests on what the caller
    // supplied.
    const CRyVector3d right = crossProduct(view.direction, view.up);

    CRyVector3d rayOrigin = view.location;
    CRyVector3d rayDirection = view.direction;
    switch (view.projectionMode) {
    case PROJECTION_PARALLEL:
        // Parallel rays share the camera's direction and differ in origin. At 0.5 units per pixel,
        // an offset of 200 pixels moves the origin 100 units to the right. The vertical offset is
        // negated because pixel rows count downwards while up points upwards.
        rayOrigin = sum(view.location, sum(scaled(right, view.viewScale * offsetX),
                                           scaled(view.up, -view.viewScale * offsetY)));
        break;
    case PROJECTION_PERSPECTIVE: {
        // Perspective rays share the camera's location and differ in direction. The view plane
        // lies one focal length ahead, measured in pixels: with a focal length of 400, an offset
        // of 400 to the right gives a ray 45 degrees off the axis.
        const double focal = focalLength(view);
        rayDirection = unitVector(
            sum(scaled(view.direction, focal), sum(scaled(right, offsetX), scaled(view.up, -offsetY))));
        break;
    }
    // An unknown mode is reported, yet the call succeeds with the camera's own location and
    // direction as the ray.
    default:
        reportError(__LINE__);
        break;
    }
    writeVector(rayOrigin, origin);
    writeVector(rayDirection, direction);
    return 0;
}

std::int32_t CRyWindowInterfaceCamera::worldToScreen(std::int32_t viewId, const double point[3], double out[3])
{
    CRyVector3d world;
    CRyCameraFrame view;
    if (out == nullptr || !readVector(point, world) || !findFrame(viewId, view)) {
        return 1;
    }
    // The result is in pixels of the view, without the detail view's origin added. getPickRay
    // takes window pixels, so for a detail view the two are not direct inverses.
    return project(view, world, out);
}

std::int32_t CRyWindowInterfaceCamera::worldToScreenPoints(std::int32_t viewId, const double (*points)[3],
                                                           int count, double (*out)[3])
{
    CRyCameraFrame view;
    if (points == nullptr || out == nullptr || count < 0 || !findFrame(viewId, view)) {
        return 1;
    }
    // The frame is fetched once for the whole batch. The first point that fails ends the loop:
    // earlier results stay written and later entries untouched, so after a 1 the output is only
    // partly valid. A count of 0 succeeds if the view exists.
    for (int i = 0; i < count; ++i) {
        CRyVector3d world;
        if (!readVector(points[i], world) || project(view, world, out[i]) != 0) {
            return 1;
        }
    }
    return 0;
}

std::int32_t CRyWindowInterfaceCamera::project(const CRyCameraFrame& view, const CRyVector3d& world,
                                               double out[3]) const
{
    // Camera coordinates in double precision, so that points a few units
    // apart stay apart far from the world origin.
    CRyVector3d relative;
    world.subtract(relative, view.location);
    // u, v and depth are the distances to the right, upwards and ahead of the camera.
    const double u = dotProduct(relative, crossProduct(view.direction, view.up));
    const double v = dotProduct(relative, view.up);
    const double depth = dotProduct(relative, view.direction);
    const double halfWidth = static_cast<double>(view.width) * 0.5;
    const double halfHeight = static_cast<double>(view.height) * 0.5;
    switch (view.projectionMode) {
    case PROJECTION_PARALLEL: {
        // The scale is units per pixel, hence the reciprocal. At 0.5, a point 10 units to the
        // right lands 20 pixels right of the centre. Depth is passed on without affecting the
        // position.
        const double pixelsPerUnit = 1.0 / view.viewScale;
        out[0] = halfWidth + u * pixelsPerUnit;
        out[1] = halfHeight - v * pixelsPerUnit;
        out[2] = depth;
        return 0;
    }
    case PROJECTION_PERSPECTIVE: {
        // Only a thin slab around the eye plane is refused, since the division by depth would blow
        // up there. Points behind the camera are still projected, mirrored through the centre, and
        // callers recognise them by the negative depth in out[2].
        if (depth > -kSmallestDepth && depth < kSmallestDepth) {
            out[0] = out[1] = out[2] = 0.0;
            return 1;
        }
        // With a focal length of 400 and a depth of 100 there are 4 pixels to a unit, so u = 25
        // lands 100 pixels right of the centre.
        const double pixelsPerUnit = focalLength(view) / depth;
        out[0] = halfWidth + pixelsPerUnit * u;
        out[1] = halfHeight - pixelsPerUnit * v;
        out[2] = depth;
        return 0;
    }
    // Unlike a point on the eye plane this answers 0, so worldToScreenPoints goes on and fills its
    // output with zeros, reporting an error for each point.
    default:
        reportError(__LINE__);
        out[0] = out[1] = out[2] = 0.0;
        return 0;
    }
}

std::int32_t CRyWindowInterfaceCamera::setChangeCallback(std::int32_t viewId, RyCameraChangeCallback callback)
{
    // A null callback removes the present one, since offerChange skips null. Installing a callback
    // does not call it.
    return editView(viewId, nullptr, [&](CRyCameraView& view) { view.changeCallback = callback; });
}

std::int32_t CRyWindowInterfaceCamera::getChangeCallback(std::int32_t viewId, RyCameraChangeCallback* callback)
{
    return readField(viewId, &CRyCameraView::changeCallback, callback);
}

std::int32_t CRyWindowInterfaceCamera::setFogType(std::int32_t viewId, std::int32_t type)
{
    return editView(viewId, "setFogType", [&](CRyCameraView& view) { view.fogType = type; });
}

std::int32_t CRyWindowInterfaceCamera::getFogType(std::int32_t viewId, std::int32_t* type)
{
    return readField(viewId, &CRyCameraView::fogType, type);
}

std::int32_t CRyWindowInterfaceCamera::setFogMinimumRange(std::int32_t viewId, double value)
{
    // A value of 0 or below is raised to 0.001. Like the other numeric fog setters, this one
    // stores without requesting a redraw; setFogType does request one.
    return storeNumber(viewId, &CRyCameraView::fogMinimumRange, value, 0.001, 1000.0);
}

std::int32_t CRyWindowInterfaceCamera::getFogMinimumRange(std::int32_t viewId, double* value)
{
    return readField(viewId, &CRyCameraView::fogMinimumRange, value);
}

std::int32_t CRyWindowInterfaceCamera::setFogStart(std::int32_t viewId, double fraction)
{
    // Start and end are limited separately and not compared with each other, so a start beyond the
    // end is stored as given.
    return storeNumber(viewId, &CRyCameraView::fogStart, fraction, 0.0, 1.0);
}

std::int32_t CRyWindowInterfaceCamera::getFogStart(std::int32_t viewId, double* fraction)
{
    return readField(viewId, &CRyCameraView::fogStart, fraction);
}

std::int32_t CRyWindowInterfaceCamera::setFogEnd(std::int32_t viewId, double fraction)
{
    return storeNumber(viewId, &CRyCameraView::fogEnd, fraction, 0.0, 1.0);
}

std::int32_t CRyWindowInterfaceCamera::getFogEnd(std::int32_t viewId, double* fraction)
{
    return readField(viewId, &CRyCameraView::fogEnd, fraction);
}

std::int32_t CRyWindowInterfaceCamera::setFogPoint(std::int32_t viewId, const double point[3])
{
    CRyVector3d value;
    if (!readVector(point, value)) {
        return 1;
    }
    return editView(viewId, nullptr, [&](CRyCameraView& view) { view.fogPoint = value; });
}

std::int32_t CRyWindowInterfaceCamera::getFogPoint(std::int32_t viewId, double point[3])
{
    return readVectorField(viewId, &CRyCameraView::fogPoint, point);
}

// Kept as given, also when negative.
std::int32_t CRyWindowInterfaceCamera::setFogRadius(std::int32_t viewId, double radius)
{
    // These bounds span all finite numbers, so the clamp in storeNumber changes nothing and just
    // its check for finite values takes effect.
    const double largest = std::numeric_limits<double>::max();
    return storeNumber(viewId, &CRyCameraView::fogRadius, radius, -largest, largest);
}

std::int32_t CRyWindowInterfaceCamera::getFogRadius(std::int32_t viewId, double* radius)
{
    return readField(viewId, &CRyCameraView::fogRadius, radius);
}

std::int32_t CRyWindowInterfaceCamera::setMainViewSize(std::int32_t width, std::int32_t height)
{
    // No redraw is requested and no callback asked. Detail views with a negative position move
    // with the new size, because their origin is worked out from this row at each query.
    CRyCameraView mainView;
    if (!findView(0, mainView)) {
        reportError(__LINE__);
        return 1;
    }
    mainView.width = width;
    mainView.height = height;
    return storeView(mainView) ? 0 : 1;
}

std::uint32_t CRyWindowInterfaceCamera::getViewIDs(std::int32_t* ids, std::uint32_t capacity)
{
    std::uint32_t written = 0;
    // The zero capacity must be caught here, because the visitor below writes an id before it
    // compares the count with the capacity.
    if (ids == nullptr || capacity == 0) {
        return 0;
    }
    // Ids arrive in the order of the table's cursor. If the scan fails partway, the count covers
    // the ids written up to then.
    scanViews([&](std::int32_t id) {
        ids[written++] = id;
        return written < capacity;
    });
    return written;
}

bool CRyWindowInterfaceCamera::findViewShowing(std::int32_t sceneId, std::int32_t sceneContextId,
                                               std::uint32_t limit, std::int32_t* viewId)
{
    bool found = false;
    std::uint32_t seen = 0;
    if (viewId == nullptr) {
        return false;
    }
    scanRecords([&](const viewrecord_t& record) {
        // At most limit rows are examined: with a limit of 2, the third row ends the scan unread,
        // and a limit of 0 finds nothing. The first match in cursor order wins, and *viewId stays
        // untouched without one.
        if (seen++ >= limit) {
            return false;
        }
        found = record.sceneId == sceneId && record.sceneContextId == sceneContextId;
        if (found) {
            *viewId = static_cast<std::int32_t>(record.viewId);
        }
        return !found;
    });
    return found;
}

std::int32_t CRyWindowInterfaceCamera::getViewScene(std::int32_t viewId, std::int32_t* sceneId,
                                                    std::int32_t* sceneContextId)
{
    if (sceneId == nullptr || sceneContextId == nullptr) {
        return 1;
    }
    return readView(viewId, [&](const CRyCameraView& view) {
        *sceneId = view.sceneId;
        *sceneContextId = view.sceneContextId;
    });
}

std::int32_t CRyWindowInterfaceCamera::getViewRect(std::int32_t viewId, CRyRect* out)
{
    CRyCameraFrame mainView;
    // View 0 has to exist for any id, also for a detail view placed by positive coordinates.
    if (out == nullptr || !findFrame(0, mainView)) {
        return 1;
    }
    if (viewId == 0) {
        out->set(0, 0, std::max(mainView.width, std::int32_t{0}), std::max(mainView.height, std::int32_t{0}));
        return 0;
    }
    CRyCameraFrame view;
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    if (!findFrame(viewId, view) || !detailOrigin(view, x0, y0)) {
        return 1;
    }
    // The far edges are added in 64 bits and narrowed last. With view 0 at 800 x 600, a 150 x 100
    // view at (-200, 10) gives the edges 600, 10, 750 and 110.
    out->set(saturate(x0), saturate(y0), saturate(x0 + view.width), saturate(y0 + view.height));
    return 0;
}

void CRyWindowInterfaceCamera::setStoredFogRange(std::int32_t viewId, double nearDistance, double farDistance)
{
    // Values that are not finite are ignored, which keeps the previous range. A missing view goes
    // unnoticed too, as the answer of editView is not passed on.
    if (!std::isfinite(nearDistance) || !std::isfinite(farDistance)) {
        return;
    }
    editView(viewId, nullptr, [&](CRyCameraView& view) {
        view.storedFogNear = nearDistance;
        view.storedFogFar = farDistance;
    });
}

bool CRyWindowInterfaceCamera::getStoredFogRange(std::int32_t viewId, double* nearDistance, double* farDistance)
{
    if (nearDistance == nullptr || farDistance == nullptr) {
        return false;
    }
    CRyCameraView view;
    // A missing view yields zeros, whereas null pointers return before anything is written.
    if (!findView(viewId, view)) {
        *nearDistance = 0.0;
        *farDistance = 0.0;
        return false;
    }
    *nearDistance = view.storedFogNear;
    *farDistance = view.storedFogFar;
    // The range counts as stored when at least one of its ends differs from kNoStoredFogRange. The
    // outputs are filled in either case, so a caller has to go by the answer and not by the
    // numbers.
    return view.storedFogNear != kNoStoredFogRange || view.storedFogFar != kNoStoredFogRange;
}
