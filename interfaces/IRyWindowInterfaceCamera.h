#pragma once

#include "IRyCRT.h"
#include "IRyWindowInterface.h"

#include <cstdint>

extern "C" {
// A host's veto on camera changes of one view, called with the C calling
// convention after the new value is stored: (world id, window id). A
// non-zero answer puts the old value back.
typedef std::int32_t (*RyCameraChangeCallback)(std::int32_t worldId, std::int32_t windowId);
}

// The camera views of a window: view 0 fills the window's view object,
// detail views are rectangles placed inside it. Each view has its own scene,
// camera, projection, level of detail and fog. Interface id 3.
//
// Every operation answers 0 when done and 1 when no view has the given id
// (without a report) or an argument is unusable. The camera setters answer
// 10 when the view's change callback vetoed the change; the view is then as
// it was and nothing is redrawn.
class IRyWindowInterfaceCamera : public IRyWindowInterface {
public:
    enum { INTERFACE_ID = 3 };

    // Projection modes.
    enum { PROJECTION_PERSPECTIVE = 1, PROJECTION_PARALLEL = 2 };
    // Fog types; any other value draws without fog.
    enum { FOG_RELATIVE = 1, FOG_AROUND_POINT = 2 };
    // The answer of a vetoed camera change.
    enum { CHANGE_VETOED = 10 };

    // Ids count 1, 2, ... and are never reused.
    virtual std::int32_t createDetailView(std::int32_t* viewId) = 0;                        // slot 1
    // View 0 may be removed too.
    virtual std::int32_t deleteDetailView(std::int32_t viewId) = 0;                         // slot 2
    // A negative x or y counts from the main view's right or bottom edge.
    virtual std::int32_t setDetailViewPosition(std::int32_t viewId, std::int32_t x, std::int32_t y,
                                               std::int32_t width, std::int32_t height) = 0; // slot 3
    virtual std::int32_t setViewScene(std::int32_t viewId, std::int32_t sceneId,
                                      std::int32_t sceneContextId) = 0;                     // slot 4
    // Asks the change callback even when nothing changes.
    virtual std::int32_t setCameraOrientation(std::int32_t viewId, const double location[3],
                                              const double direction[3], const double up[3]) = 0; // slot 5
    virtual std::int32_t setCameraLocation(std::int32_t viewId, const double location[3]) = 0;   // slot 6
    virtual std::int32_t getCameraLocation(std::int32_t viewId, double location[3]) = 0;         // slot 7
    // Stored as given, not normalised.
    virtual std::int32_t setCameraDirection(std::int32_t viewId, const double direction[3]) = 0; // slot 8
    virtual std::int32_t getCameraDirection(std::int32_t viewId, double direction[3]) = 0;       // slot 9
    // Stored as given; the right vector is direction x up.
    virtual std::int32_t setCameraUpVector(std::int32_t viewId, const double up[3]) = 0;         // slot 10
    virtual std::int32_t getCameraUpVector(std::int32_t viewId, double up[3]) = 0;               // slot 11
    // Any mode is stored; modes other than 1 and 2 project with fallbacks.
    virtual std::int32_t setProjectionMode(std::int32_t viewId, std::int32_t mode) = 0;          // slot 12
    virtual std::int32_t getProjectionMode(std::int32_t viewId, std::int32_t* mode) = 0;         // slot 13
    // Degrees across the longer side of the viewport, inside (0, 180).
    virtual std::int32_t setViewAngle(std::int32_t viewId, double degrees) = 0;                  // slot 14
    virtual std::int32_t getViewAngle(std::int32_t viewId, double* degrees) = 0;                 // slot 15
    // World units per pixel of a parallel projection, above 0.
    virtual std::int32_t setViewScale(std::int32_t viewId, double unitsPerPixel) = 0;            // slot 16
    virtual std::int32_t getViewScale(std::int32_t viewId, double* scale) = 0;                   // slot 17
    // Redraws without asking the change callback.
    virtual std::int32_t setLodScale(std::int32_t viewId, double scale) = 0;                     // slot 18
    virtual std::int32_t getLodScale(std::int32_t viewId, double* scale) = 0;                    // slot 19
    // One pixel at depth d is constant + factor * d world units wide.
    virtual std::int32_t getPixelSize(std::int32_t viewId, double* constant, double* factor) = 0; // slot 20
    virtual std::int32_t getViewportSize(std::int32_t viewId, std::int32_t* width, std::int32_t* height) = 0; // slot 21
    // The ray through window pixel (x, y), y downwards; the direction is a
    // unit vector in perspective views.
    virtual std::int32_t getPickRay(std::int32_t viewId, std::int32_t x, std::int32_t y, double origin[3],
                                    double direction[3]) = 0;                               // slot 22
    // out = (pixel x, pixel y, depth) in the view's own viewport, y downwards.
    virtual std::int32_t worldToScreen(std::int32_t viewId, const double point[3], double out[3]) = 0; // slot 23
    // Null removes the callback.
    virtual std::int32_t setChangeCallback(std::int32_t viewId, RyCameraChangeCallback callback) = 0;   // slot 24
    virtual std::int32_t getChangeCallback(std::int32_t viewId, RyCameraChangeCallback* callback) = 0;  // slot 25
    virtual std::int32_t setFogType(std::int32_t viewId, std::int32_t type) = 0;                 // slot 26
    virtual std::int32_t getFogType(std::int32_t viewId, std::int32_t* type) = 0;                // slot 27
    // Kept within [0.001, 1000].
    virtual std::int32_t setFogMinimumRange(std::int32_t viewId, double value) = 0;              // slot 28
    virtual std::int32_t getFogMinimumRange(std::int32_t viewId, double* value) = 0;             // slot 29
    // Kept within [0, 1].
    virtual std::int32_t setFogStart(std::int32_t viewId, double fraction) = 0;                  // slot 30
    virtual std::int32_t getFogStart(std::int32_t viewId, double* fraction) = 0;                 // slot 31
    // Kept within [0, 1].
    virtual std::int32_t setFogEnd(std::int32_t viewId, double fraction) = 0;                    // slot 32
    virtual std::int32_t getFogEnd(std::int32_t viewId, double* fraction) = 0;                   // slot 33
    virtual std::int32_t setFogPoint(std::int32_t viewId, const double point[3]) = 0;            // slot 34
    virtual std::int32_t getFogPoint(std::int32_t viewId, double point[3]) = 0;                  // slot 35
    virtual std::int32_t setFogRadius(std::int32_t viewId, double radius) = 0;                   // slot 36
    virtual std::int32_t getFogRadius(std::int32_t viewId, double* radius) = 0;                  // slot 37

    // Null for null; the camera when its id is 3; otherwise an error report
    // here and null.
    static IRyWindowInterfaceCamera* cast(IRyCRT* crt, IRyWindowInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyWindowInterfaceCamera*>(candidate);
    }

protected:
    IRyWindowInterfaceCamera() : IRyWindowInterface(INTERFACE_ID) {}
};
