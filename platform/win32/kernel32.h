#pragma once

#include "platform/win32/types.h"

extern "C" {

// Module loading, mapped to the dynamic loader. A loaded module is never
// unloaded. dwFlags is accepted and ignored; hFile must be null.
QVET_PLATFORM_API HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// Null when the module does not export the name.
QVET_PLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

}

extern "C" {

// FALSE unless a test says a debugger is attached.
QVET_PLATFORM_API BOOL WINAPI IsDebuggerPresent(void);
// With no debugger there is nobody to stop for: the break is counted, not raised.
QVET_PLATFORM_API void WINAPI DebugBreak(void);

}
