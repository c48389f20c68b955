#pragma once

#include "CRyRect.h"
#include "IRyCRT.h"
#include "IRyInteractorInterface.h"

#include <cstdint>

class IRyInteractorUserHandler;

extern "C" {
// Told of the rubber-band rectangle (feedback mode 9) before it is drawn:
// (world id, interactor id, window id, rectangle). The result is not used.
typedef std::int32_t (*RyInteractorRectangleCallback)(std::int32_t worldId, std::int32_t interactorId,
                                                      std::int32_t windowId, const CRyRect* rectangle);
// Asked for the point of the pick cross (feedback mode 3): non-zero when the
// point it wrote is valid.
typedef std::int32_t (*RyInteractorPickCallback)(std::int32_t worldId, std::int32_t interactorId, double point[3]);
// Told when the feedback polyline (feedback mode 10) is about to be drawn.
typedef std::int32_t (*RyInteractorNotifyCallback)(std::int32_t worldId, std::int32_t interactorId);
}

// The host's side of an interactor: the user handler, the interactor mode
// with its speeds, the rotation centre and fly direction, the feedback mode
// with its callbacks and polyline, and the cursor style. Interface id 2.
//
// Every operation answers 0 unless said otherwise; a null out-pointer or
// array and a value that is not finite answer 1 and change nothing.
class IRyInteractorParameterInterface : public IRyInteractorInterface {
public:
    enum { INTERFACE_ID = 2 };

    // Interactor modes.
    enum {
        MODE_INVALID = 0,
        MODE_NONE = 1,
        MODE_DRAG = 2,
        MODE_SCROLL = 3,
        MODE_ROTATE = 4,
        MODE_FLY = 5,
        MODE_FLY_ROTATE_DIRECTION = 6,
        MODE_FLY_ROTATE_CAMERA = 7
    };

    // The previous handler is told released first; null is allowed.
    virtual std::int32_t setUserHandler(IRyInteractorUserHandler* handler) = 0;                   // slot 1
    // Clears the handler only when it is this one, without telling it.
    virtual std::int32_t removeUserHandler(IRyInteractorUserHandler* handler) = 0;                // slot 2
    // The active window, its stored mouse position and its main view's size;
    // all five 0 and 1 when there is none or it cannot be read.
    virtual std::int32_t getActiveWindowInfo(std::int32_t* windowId, std::int32_t* x, std::int32_t* y,
                                             std::int32_t* width, std::int32_t* height) = 0;      // slot 3
    // The pick ray through the stored mouse position of the active window;
    // window id -1 and 1 when there is none.
    virtual std::int32_t getMouseRay(std::int32_t* windowId, double origin[3], double direction[3]) = 0; // slot 4
    // Always 0, also when the mode was refused.
    virtual std::int32_t setInteractorMode(std::int32_t mode) = 0;                                // slot 5
    virtual std::int32_t getInteractorMode(std::int32_t* mode) = 0;                               // slot 6
    virtual std::int32_t setRotationCenter(const double centre[3]) = 0;                           // slot 7
    virtual std::int32_t getRotationCenter(double centre[3]) = 0;                                 // slot 8
    virtual std::int32_t setDragSpeed(double speed) = 0;                                          // slot 9
    virtual std::int32_t getDragSpeed(double* speed) = 0;                                         // slot 10
    virtual std::int32_t setScrollSpeed(double speed) = 0;                                        // slot 11
    virtual std::int32_t getScrollSpeed(double* speed) = 0;                                       // slot 12
    // Stored as given, not normalised.
    virtual std::int32_t setFlyDirection(const double direction[3]) = 0;                          // slot 13
    virtual std::int32_t getFlyDirection(double direction[3]) = 0;                                // slot 14
    // Sets the fly speed and the climb speed.
    virtual std::int32_t setFlySpeed(double speed) = 0;                                           // slot 15
    virtual std::int32_t getFlySpeed(double* speed) = 0;                                          // slot 16
    virtual std::int32_t setTurnSpeed(double speed) = 0;                                          // slot 17
    virtual std::int32_t getTurnSpeed(double* speed) = 0;                                         // slot 18
    virtual std::int32_t isKeyDown(std::int32_t key, std::int32_t* down) = 0;                     // slot 19
    // Always 0, also when the mode was refused.
    virtual std::int32_t setFeedbackMode(std::int32_t mode) = 0;                                  // slot 20
    virtual std::int32_t getFeedbackMode(std::int32_t* mode) = 0;                                 // slot 21
    virtual std::int32_t setRectangleCallback(RyInteractorRectangleCallback callback) = 0;         // slot 22
    virtual std::int32_t setPickCallback(RyInteractorPickCallback callback) = 0;                   // slot 23
    virtual std::int32_t setNotifyCallback(RyInteractorNotifyCallback callback) = 0;               // slot 24
    // segments[n][6]: two world points per segment, copied. 1, with an empty
    // polyline, for n < 0, null segments, or memory the host refuses.
    virtual std::int32_t setFeedbackPolyline(std::int32_t n, const double* segments) = 0;         // slot 25
    virtual std::int32_t setCursorStyle(std::int32_t style) = 0;                                  // slot 26
    virtual std::int32_t getCursorStyle(std::int32_t* style) = 0;                                 // slot 27

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyInteractorParameterInterface* cast(IRyCRT* crt, IRyInteractorInterface* candidate)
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
        return static_cast<IRyInteractorParameterInterface*>(candidate);
    }

protected:
    IRyInteractorParameterInterface() : IRyInteractorInterface(INTERFACE_ID) {}
};
