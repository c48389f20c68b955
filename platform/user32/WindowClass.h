#pragma once

#include <memory>
#include <string>

#include "platform/win32/user32.h"

namespace qvet::platform {

class WindowClass {
public:
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    // Kept as given: it may be a (COLOR_x + 1) pseudo-handle.
    HBRUSH background = nullptr;
};

// The class registered under a name (any case) or an integer atom.
std::shared_ptr<WindowClass> findWindowClass(LPCSTR nameOrAtom);

} // namespace qvet::platform
