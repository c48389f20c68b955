#pragma once

#include "CRyVector3d.h"
#include "IRyWindowInterfaceCamera.h"

#include <cstdint>

// One camera view as the window camera keeps it in the host's view table.
//
// viewrecord_t is the row handed to the table store: one field per column of
// viewRecordColumns(), in column order, packed, so that a host that knows only
// the column list finds every field at the running sum of the sizes before
// it. Fields of a packed record are only ever copied, never addressed;
// CRyCameraView is the same view in natural layout for the camera's
// arithmetic.

#pragma pack(push, 1)
struct viewrecord_t {
    std::int32_t viewId;          // key; 0 is the main view
    std::int32_t sceneId;         // 0: none
    std::int32_t sceneContextId;  // 0: none
    double locationX;
    double locationY;
    double locationZ;
    double directionX;            // as given, not normalised
    double directionY;
    double directionZ;
    double upX;                   // as given
    double upY;
    double upZ;
    std::int32_t projectionMode;  // 1 perspective, 2 parallel
    double viewAngle;             // degrees across the longer viewport side
    double viewScale;             // world units per pixel
    double lodScale;
    std::int32_t x;               // negative: from view 0's right edge
    std::int32_t y;               // negative: from view 0's bottom edge
    std::int32_t width;
    std::int32_t height;
    double fogMinimumRange;
    double fogStart;
    double fogEnd;
    std::int32_t fogType;         // 1 relative, 2 around a point, else none
    double fogPointX;
    double fogPointY;
    double fogPointZ;
    double fogRadius;
    double storedFogNear;         // measured in the last full redraw
    double storedFogFar;
    RyCameraChangeCallback changeCallback;  // null: none
};
#pragma pack(pop)

// (type, size) pairs of viewrecord_t's columns, ended by (RY_COLUMN_END, 0).
const int* viewRecordColumns();

// The stored fog range of a view that has not been drawn in full yet.
constexpr double kNoStoredFogRange = 1000000.0;

struct CRyCameraView {
    std::int32_t viewId;
    std::int32_t sceneId;
    std::int32_t sceneContextId;
    CRyVector3d location;
    CRyVector3d direction;
    CRyVector3d up;
    std::int32_t projectionMode;
    double viewAngle;
    double viewScale;
    double lodScale;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    double fogMinimumRange;
    double fogStart;
    double fogEnd;
    std::int32_t fogType;
    CRyVector3d fogPoint;
    double fogRadius;
    double storedFogNear;
    double storedFogFar;
    RyCameraChangeCallback changeCallback;

    // View 0 as a window starts with it: a 1 x 1 parallel view looking
    // along +x.
    static CRyCameraView mainViewDefaults();
    // A new 128 x 128 detail view at the window's corner.
    static CRyCameraView detailViewDefaults(std::int32_t viewId);

    static CRyCameraView fromRecord(const viewrecord_t& record);
    viewrecord_t toRecord() const;
};

// What projections, pick rays and placements read of a view: the part of a
// row that each projected point costs, copied out of the record alone.
struct CRyCameraFrame {
    CRyVector3d location;
    CRyVector3d direction;
    CRyVector3d up;
    std::int32_t projectionMode;
    double viewAngle;
    double viewScale;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;

    // Inline: every projected point and pick ray reads its frame this way.
    static CRyCameraFrame fromRecord(const viewrecord_t& record);
};

inline CRyCameraFrame CRyCameraFrame::fromRecord(const viewrecord_t& r)
{
    CRyCameraFrame frame;
    frame.location.set(r.locationX, r.locationY, r.locationZ);
    frame.direction.set(r.directionX, r.directionY, r.directionZ);
    frame.up.set(r.upX, r.upY, r.upZ);
    frame.projectionMode = r.projectionMode;
    frame.viewAngle = r.viewAngle;
    frame.viewScale = r.viewScale;
    frame.x = r.x;
    frame.y = r.y;
    frame.width = r.width;
    frame.height = r.height;
    return frame;
}

// The fields a camera change stores, as bits; a change restores exactly its
// own fields when vetoed.
enum RyCameraFields : unsigned {
    RY_CAMERA_LOCATION = 1u << 0,
    RY_CAMERA_DIRECTION = 1u << 1,
    RY_CAMERA_UP = 1u << 2,
    RY_CAMERA_PROJECTION_MODE = 1u << 3,
    RY_CAMERA_VIEW_ANGLE = 1u << 4,
    RY_CAMERA_VIEW_SCALE = 1u << 5,
    RY_CAMERA_ORIENTATION = RY_CAMERA_LOCATION | RY_CAMERA_DIRECTION | RY_CAMERA_UP
};

// Copies the named fields from one view to another.
void copyCameraFields(CRyCameraView& to, const CRyCameraView& from, unsigned fields);
// True when the named fields hold equal values in both views.
bool sameCameraFields(const CRyCameraView& a, const CRyCameraView& b, unsigned fields);
