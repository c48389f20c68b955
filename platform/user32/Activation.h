#pragma once

#include "platform/win32/user32.h"

namespace qvet::platform {

// The foreground window and the keyboard focus.
HWND foregroundWindow();
HWND focusWindow();
// Moves the focus, telling the old window WM_KILLFOCUS and the new one
// WM_SETFOCUS; answers the window that had it.
HWND moveFocus(HWND window);
void setForeground(HWND window);
// A window going away holds neither.
void forgetActivation(HWND window);

} // namespace qvet::platform
