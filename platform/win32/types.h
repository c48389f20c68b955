#pragma once

// Base types of the Win32 surface this layer emulates, with the widths the
// library relies on: DWORD and LONG are 32 bits on both architectures, the
// *_PTR types and message parameters are pointer wide. Calling-convention
// macros are empty: on Linux everything is cdecl, as libGL is.

#include <cstddef>
#include <cstdint>

#if defined(QVET_PLATFORM_BUILDING)
#define QVET_PLATFORM_API __attribute__((visibility("default")))
#else
#define QVET_PLATFORM_API
#endif

#define WINAPI
#define CALLBACK
#ifndef APIENTRY
#define APIENTRY
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::int32_t INT;
typedef std::uint32_t UINT;
typedef char CHAR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

// Handles are distinct opaque pointer types so that passing one kind where
// another is expected does not compile. HGDIOBJ and HGLOBAL stay plain
// pointers, as every GDI object and global block converts to them.
#define QVET_DECLARE_HANDLE(name) struct name##__; typedef name##__* name
QVET_DECLARE_HANDLE(HINSTANCE);
QVET_DECLARE_HANDLE(HWND);
QVET_DECLARE_HANDLE(HDC);
QVET_DECLARE_HANDLE(HGLRC);
QVET_DECLARE_HANDLE(HBITMAP);
QVET_DECLARE_HANDLE(HPALETTE);
QVET_DECLARE_HANDLE(HRGN);
QVET_DECLARE_HANDLE(HBRUSH);
QVET_DECLARE_HANDLE(HPEN);
QVET_DECLARE_HANDLE(HICON);
QVET_DECLARE_HANDLE(HMENU);
#undef QVET_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;

typedef INT_PTR (*FARPROC)();
typedef INT_PTR (*PROC)();

#ifdef __cplusplus
// A function pointer as the generic PROC that GetProcAddress-style calls
// answer; the caller casts it back to the real type before calling.
template <class Function>
inline PROC toProc(Function* function)
{
    // Going through void (*)() is the sanctioned way to change a
    // function pointer's type without a warning.
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}

// The typed function behind a PROC, such as the result of wglGetProcAddress.
template <class FunctionPointer>
inline FunctionPointer procAs(PROC procedure)
{
    return reinterpret_cast<FunctionPointer>(reinterpret_cast<void (*)()>(procedure));
}
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Error codes the layer reports through GetLastError.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_NOT_LOCKED 158L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_INVALID_PIXEL_FORMAT 2000L
