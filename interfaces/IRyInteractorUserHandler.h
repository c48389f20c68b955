#pragma once

#include <cstdint>

// The host's listener on an interactor: told of every input event of the
// windows the interactor serves, before the interactor navigates. Held by
// pointer, never owned. Results are not used. Buttons are 0 left, 1 middle,
// 2 right; keys are library key codes (RyKeyCodes.h).
class IRyInteractorUserHandler {
public:
    // Never called by the library.
    virtual ~IRyInteractorUserHandler() {}                                                        // slot 0
    virtual std::int32_t buttonDown(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                                    std::int32_t button) = 0;                                      // slot 1
    virtual std::int32_t buttonUp(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                                  std::int32_t button) = 0;                                        // slot 2
    virtual std::int32_t doubleClick(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                                     std::int32_t button) = 0;                                     // slot 3
    virtual std::int32_t wheel(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                               std::int32_t delta) = 0;                                            // slot 4
    // The position comes twice.
    virtual std::int32_t mouseMove(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                                   std::int32_t x, std::int32_t y, std::int32_t x2, std::int32_t y2) = 0; // slot 5
    virtual std::int32_t mouseEnter(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId) = 0; // slot 6
    virtual std::int32_t mouseLeave(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId) = 0; // slot 7
    virtual std::int32_t resize(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                                std::int32_t viewId, std::int32_t width, std::int32_t height) = 0; // slot 8
    virtual std::int32_t keyUp(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                               std::int32_t key) = 0;                                              // slot 9
    virtual std::int32_t keyDown(std::int32_t worldId, std::int32_t interactorId, std::int32_t windowId,
                                 std::int32_t key) = 0;                                            // slot 10
    // The handler is being replaced by another.
    virtual std::int32_t released() = 0;                                                          // slot 11
};
