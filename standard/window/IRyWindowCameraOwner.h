#pragma once

#include <cstdint>

// What a window camera needs of the window it belongs to: the ids its change
// callbacks are called with, and a redraw after a change of what the window
// shows. The window implements it.
class IRyWindowCameraOwner {
public:
    virtual std::int32_t cameraWorldId() const = 0;
    virtual std::int32_t cameraWindowId() const = 0;
    // Refresh the interactor's feedback and invalidate the window's view; the
    // reason names the camera operation, for tracing.
    virtual std::int32_t requestRedraw(const char* reason) = 0;

protected:
    ~IRyWindowCameraOwner() = default;
};
