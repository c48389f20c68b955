#pragma once

// Test hooks of the debugger calls; not part of the Win32 surface.

#include "platform/win32/types.h"

extern "C" {

QVET_PLATFORM_API void qvetTestSetDebuggerPresent(BOOL present);
// Number of DebugBreak calls since the process started.
QVET_PLATFORM_API long qvetTestDebugBreakCount(void);
// With TRUE, DebugBreak raises SIGTRAP besides counting (off by default).
QVET_PLATFORM_API void qvetTestSetDebugBreakRaisesTrap(BOOL raises);

}
