/*
 * Declares the adapter through which host code drives one interactor: it implements the host
 * interface with a pointer to the navigation state as its only data. Results come back through out
 * pointers, while the return value is a status in which 0 means success.
 */
#pragma once

#include "IRyInteractorParameterInterface.h"

#include <cstdint>

// A forward declaration is enough, since the class only stores a pointer.
class CRyInteractorMolvaneState;

// The host's side of the standard interactor; every call acts on the state.
class CRyInteractorParameterInterface : public IRyInteractorParameterInterface {
public:
    // The state must not be null, since the methods use it unchecked.
    explicit CRyInteractorParameterInterface(CRyInteractorMolvaneState* state) : m_state(state) {}

    std::int32_t setUserHandler(IRyInteractorUserHandler* handler) override;
    std::int32_t removeUserHandler(IRyInteractorUserHandler* handler) override;
    std::int32_t getActiveWindowInfo(std::int32_t* windowId, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                     std::int32_t* height) override;
    std::int32_t getMouseRay(std::int32_t* windowId, double origin[3], double direction[3]) override;
    std::int32_t setInteractorMode(std::int32_t mode) override;
    std::int32_t getInteractorMode(std::int32_t* mode) override;
    std::int32_t setRotationCenter(const double centre[3]) override;
    std::int32_t getRotationCenter(double centre[3]) override;
    std::int32_t setDragSpeed(double speed) override;
    std::int32_t getDragSpeed(double* speed) override;
    std::int32_t setScrollSpeed(double speed) override;
    std::int32_t getScrollSpeed(double* speed) override;
    std::int32_t setFlyDirection(const double direction[3]) override;
    std::int32_t getFlyDirection(double direction[3]) override;
    // Also sets the climb speed, for which this class declares no setter of its own.
    std::int32_t setFlySpeed(double speed) override;
    std::int32_t getFlySpeed(double* speed) override;
    std::int32_t setTurnSpeed(double speed) override;
    std::int32_t getTurnSpeed(double* speed) override;
    std::int32_t isKeyDown(std::int32_t key, std::int32_t* down) override;
    std::int32_t setFeedbackMode(std::int32_t mode) override;
    std::int32_t getFeedbackMode(std::int32_t* mode) override;
    std::int32_t setRectangleCallback(RyInteractorRectangleCallback callback) override;
    std::int32_t setPickCallback(RyInteractorPickCallback callback) override;
    std::int32_t setNotifyCallback(RyInteractorNotifyCallback callback) override;
    std::int32_t setFeedbackPolyline(std::int32_t n, const double* segments) override;
    std::int32_t setCursorStyle(std::int32_t style) override;
    std::int32_t getCursorStyle(std::int32_t* style) override;

private:
    // Not owned: no destructor here frees it, so the state has to outlive the last call made
    // through this object.
    CRyInteractorMolvaneState* m_state;
};
