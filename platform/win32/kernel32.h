#pragma once

// Modules, the debugger calls, files, movable global memory, the clock and
// the thread's last error.

#include "platform/win32/types.h"

// Files.
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

// Global memory.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

extern "C" {

// Module loading, mapped to the dynamic loader. A loaded module is never
// unloaded. dwFlags is accepted and ignored; hFile must be null. The name is
// tried as given; a ".dll" ending is also tried as ".so"; a name without an
// extension is also tried as "name.so" and "libname.so", first in the test
// module directory when one is set, then on the loader's search path.
QVET_PLATFORM_API HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// Null when the module does not export the name.
QVET_PLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// FALSE unless a test says a debugger is attached.
QVET_PLATFORM_API BOOL WINAPI IsDebuggerPresent(void);
// With no debugger there is nobody to stop for: the break is counted, not
// raised, unless a test asks for a real trap.
QVET_PLATFORM_API void WINAPI DebugBreak(void);

// Files. Backslashes in paths are taken as slashes; the sharing mode has no
// meaning here. CreateFileA answers INVALID_HANDLE_VALUE on failure.
QVET_PLATFORM_API HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
    LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
    HANDLE hTemplateFile);
// TRUE with fewer bytes than asked at the end of the file.
QVET_PLATFORM_API BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
    LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
QVET_PLATFORM_API BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
    LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
QVET_PLATFORM_API DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
QVET_PLATFORM_API BOOL WINAPI CloseHandle(HANDLE hObject);

// Global memory. A movable block moves only while it is unlocked.
QVET_PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
QVET_PLATFORM_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
QVET_PLATFORM_API LPVOID WINAPI GlobalLock(HGLOBAL hMem);
QVET_PLATFORM_API BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
QVET_PLATFORM_API SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
// Null on success, the handle when it is not a live block.
QVET_PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);

// Milliseconds on the layer's clock, which tests may replace with a
// virtual one; timers and message times follow the same clock.
QVET_PLATFORM_API DWORD WINAPI GetTickCount(void);
QVET_PLATFORM_API void WINAPI Sleep(DWORD dwMilliseconds);
QVET_PLATFORM_API DWORD WINAPI GetCurrentThreadId(void);

QVET_PLATFORM_API DWORD WINAPI GetLastError(void);
QVET_PLATFORM_API void WINAPI SetLastError(DWORD dwErrCode);

}
