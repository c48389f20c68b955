#pragma once

#include <atomic>

namespace qvet::platform {

// What tests may take away from the WGL surface to reach the library's
// fallbacks: "GL_WIN_swap_hint" in the extension string, and the two
// extension functions from wglGetProcAddress.
struct WglExtensionSettings {
    std::atomic<bool> swapHintAdvertised{true};
    std::atomic<bool> swapHintFunction{true};
    std::atomic<bool> extensionsStringFunction{true};
};

WglExtensionSettings& wglExtensionSettings();

// Leaves the calling thread without a current context, first writing a
// DIB section's pixels back when the context was drawing into one.
void releaseCurrentGlContext();
// Writes the current context's drawing into its DIB section, if it has one.
void storeCurrentDib();
// Deletes every context (the test reset).
void deleteAllGlContexts();

} // namespace qvet::platform
