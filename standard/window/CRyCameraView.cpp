/*
 * Converts camera views between the packed row that the host's table store holds and the naturally
 * aligned struct the camera calculates with, and supplies the values new views start from. A view
 * begins as one of the two defaults, goes into the table through toRecord() and comes back through
 * fromRecord(). The column list describes that same row to the host, so list, row and both
 * conversions have to agree field by field. The two functions at the end work on a chosen subset
 * of the fields, which lets a camera change be compared or taken back without touching the rest of
 * the view.
 */
#include "standard/window/CRyCameraView.h"

#include "IRyTableStore.h"

namespace {

// The order here must equal the field order of viewrecord_t, because offsets follow from the
// running sum of the sizes. Three 4-byte integers put location x at offset 12, and the nine
// doubles after it put the projection mode at 12 + 72 = 84 and the view angle at 88. Inserting a
// column in only one of the two places shifts every later field.
const int kColumns[] = {
    RY_COLUMN_INT32, 0,    // view id
    RY_COLUMN_INT32, 0,    // scene id
    RY_COLUMN_INT32, 0,    // scene-context id
    RY_COLUMN_DOUBLE, 0,   // location x
    RY_COLUMN_DOUBLE, 0,   // location y
    RY_COLUMN_DOUBLE, 0,   // location z
    RY_COLUMN_DOUBLE, 0,   // direction x
    RY_COLUMN_DOUBLE, 0,   // direction y
    RY_COLUMN_DOUBLE, 0,   // direction z
    RY_COLUMN_DOUBLE, 0,   // up x
    RY_COLUMN_DOUBLE, 0,   // up y
    RY_COLUMN_DOUBLE, 0,   // up z
    RY_COLUMN_INT32, 0,    // projection mode
    RY_COLUMN_DOUBLE, 0,   // view angle
    RY_COLUMN_DOUBLE, 0,   // view scale
    RY_COLUMN_DOUBLE, 0,   // LOD scale
    RY_COLUMN_INT32, 0,    // x
    RY_COLUMN_INT32, 0,    // y
    RY_COLUMN_INT32, 0,    // width
    RY_COLUMN_INT32, 0,    // height
    RY_COLUMN_DOUBLE, 0,   // fog minimum range
    RY_COLUMN_DOUBLE, 0,   // fog start
    RY_COLUMN_DOUBLE, 0,   // fog end
    RY_COLUMN_INT32, 0,    // fog type
    RY_COLUMN_DOUBLE, 0,   // fog point x
    RY_COLUMN_DOUBLE, 0,   // fog point y
    RY_COLUMN_DOUBLE, 0,   // fog point z
    RY_COLUMN_DOUBLE, 0,   // fog radius
    RY_COLUMN_DOUBLE, 0,   // stored fog near
    RY_COLUMN_DOUBLE, 0,   // stored fog far
    RY_COLUMN_POINTER, 0,  // change callback
    RY_COLUMN_END, 0,
};

// Exact comparison without a tolerance: a change in the last bit counts as different, 0.0 equals
// -0.0, and a vector holding a NaN is not even equal to itself.
bool same(const CRyVector3d& a, const CRyVector3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

const int* viewRecordColumns() { return kColumns; }

CRyCameraView CRyCameraView::mainViewDefaults()
{
    CRyCameraView view{};
    view.viewId = 0;
    view.sceneId = 0;
    view.sceneContextId = 0;
    view.location.set(0.0, 0.0, 0.0);
    view.direction.set(1.0, 0.0, 0.0);
    // A zero vector has no length, so this up vector cannot be normalised as it stands.
    view.up.set(0.0, 0.0, 0.0);
    view.projectionMode = IRyWindowInterfaceCamera::PROJECTION_PARALLEL;
    view.viewAngle = 45.0;
    view.viewScale = 1.0;
    view.lodScale = 1.0;
    view.x = 0;
    view.y = 0;
    view.width = 1;
    view.height = 1;
    view.fogMinimumRange = 10.0;
    view.fogStart = 0.33;
    view.fogEnd = 0.67;
    view.fogType = IRyWindowInterfaceCamera::FOG_RELATIVE;
    view.fogPoint.set(0.0, 0.0, 0.0);
    view.fogRadius = 10.0;
    // Near and far both hold the marker value until a full redraw has measured a range.
    view.storedFogNear = kNoStoredFogRange;
    view.storedFogFar = kNoStoredFogRange;
    view.changeCallback = nullptr;
    return view;
}

CRyCameraView CRyCameraView::detailViewDefaults(std::int32_t viewId)
{
    // Whatever is not overwritten below comes from the main view: no scene, a parallel projection
    // along +x and no callback.
    CRyCameraView view = mainViewDefaults();
    view.viewId = viewId;
    view.width = 128;
    view.height = 128;
    view.fogMinimumRange = 0.1;
    view.fogStart = 0.0;
    view.fogEnd = 1.0;
    return view;
}

CRyCameraView CRyCameraView::fromRecord(const viewrecord_t& r)
{
    // Nothing is initialised here, so each field needs its own assignment below; one left out
    // would be indeterminate. A new field also needs a line in toRecord() and a column in
    // kColumns.
    CRyCameraView view;
    view.viewId = r.viewId;
    view.sceneId = r.sceneId;
    view.sceneContextId = r.sceneContextId;
    view.location.set(r.locationX, r.locationY, r.locationZ);
    view.direction.set(r.directionX, r.directionY, r.directionZ);
    view.up.set(r.upX, r.upY, r.upZ);
    view.projectionMode = r.projectionMode;
    view.viewAngle = r.viewAngle;
    view.viewScale = r.viewScale;
    view.lodScale = r.lodScale;
    view.x = r.x;
    view.y = r.y;
    view.width = r.width;
    view.height = r.height;
    view.fogMinimumRange = r.fogMinimumRange;
    view.fogStart = r.fogStart;
    view.fogEnd = r.fogEnd;
    view.fogType = r.fogType;
    view.fogPoint.set(r.fogPointX, r.fogPointY, r.fogPointZ);
    view.fogRadius = r.fogRadius;
    view.storedFogNear = r.storedFogNear;
    view.storedFogFar = r.storedFogFar;
    view.changeCallback = r.changeCallback;
    return view;
}

viewrecord_t CRyCameraView::toRecord() const
{
    viewrecord_t r;
    r.viewId = viewId;
    r.sceneId = sceneId;
    r.sceneContextId = sceneContextId;
    r.locationX = location.x;
    r.locationY = location.y;
    r.locationZ = location.z;
    r.directionX = direction.x;
    r.directionY = direction.y;
    r.directionZ = direction.z;
    r.upX = up.x;
    r.upY = up.y;
    r.upZ = up.z;
    r.projectionMode = projectionMode;
    r.viewAngle = viewAngle;
    r.viewScale = viewScale;
    r.lodScale = lodScale;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.fogMinimumRange = fogMinimumRange;
    r.fogStart = fogStart;
    r.fogEnd = fogEnd;
    r.fogType = fogType;
    r.fogPointX = fogPoint.x;
    r.fogPointY = fogPoint.y;
    r.fogPointZ = fogPoint.z;
    r.fogRadius = fogRadius;
    r.storedFogNear = storedFogNear;
    r.storedFogFar = storedFogFar;
    r.changeCallback = changeCallback;
    return r;
}

void copyCameraFields(CRyCameraView& to, const CRyCameraView& from, unsigned fields)
{
    // Each bit is tested on its own, so masks combine freely: RY_CAMERA_ORIENTATION is 1 + 2 + 4 =
    // 7 and copies location, direction and up. A mask of 0 copies nothing. Ids, viewport and fog
    // have no bit and stay as they are in the target.
    if (fields & RY_CAMERA_LOCATION) {
        to.location = from.location;
    }
    if (fields & RY_CAMERA_DIRECTION) {
        to.direction = from.direction;
    }
    if (fields & RY_CAMERA_UP) {
        to.up = from.up;
    }
    if (fields & RY_CAMERA_PROJECTION_MODE) {
        to.projectionMode = from.projectionMode;
    }
    if (fields & RY_CAMERA_VIEW_ANGLE) {
        to.viewAngle = from.viewAngle;
    }
    if (fields & RY_CAMERA_VIEW_SCALE) {
        to.viewScale = from.viewScale;
    }
}

bool sameCameraFields(const CRyCameraView& a, const CRyCameraView& b, unsigned fields)
{
    // A term is true at once when its bit is clear, so unnamed fields cannot make the result
    // false. Mask 16 compares the view angles alone, and mask 0 gives true for any two views.
    return (!(fields & RY_CAMERA_LOCATION) || same(a.location, b.location)) &&
           (!(fields & RY_CAMERA_DIRECTION) || same(a.direction, b.direction)) &&
           (!(fields & RY_CAMERA_UP) || same(a.up, b.up)) &&
           (!(fields & RY_CAMERA_PROJECTION_MODE) || a.projectionMode == b.projectionMode) &&
           (!(fields & RY_CAMERA_VIEW_ANGLE) || a.viewAngle == b.viewAngle) &&
           (!(fields & RY_CAMERA_VIEW_SCALE) || a.viewScale == b.viewScale);
}
