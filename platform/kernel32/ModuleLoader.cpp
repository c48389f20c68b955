#include "platform/win32/kernel32.h"

#include <dlfcn.h>

extern "C" {

HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD /*dwFlags*/)
{
    if (lpLibFileName == nullptr || hFile != nullptr) {
        return nullptr;
    }
    // RTLD_NODELETE keeps the module mapped for the life of the process,
    // whatever a later dlclose would do.
    void* module = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return static_cast<HMODULE>(module);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    if (hModule == nullptr || lpProcName == nullptr) {
        return nullptr;
    }
    void* symbol = dlsym(static_cast<void*>(hModule), lpProcName);
    return reinterpret_cast<FARPROC>(symbol);
}

}
