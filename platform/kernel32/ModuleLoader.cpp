/*
 * Carries the Windows module calls over to dlopen and dlsym. LoadLibraryExA expands the requested
 * name into candidate file names and tries them in turn; the handle from dlopen serves as the
 * HMODULE that GetProcAddress passes to dlsym. The search directory and the last load error are
 * shared between threads under one mutex.
 */
#include "platform/kernel32/ModuleLoader.h"

#include <dlfcn.h>
#include <strings.h>

#include <mutex>
#include <vector>

#include "platform/core/ApiCall.h"
#include "platform/win32/kernel32.h"

namespace qvet::platform {

namespace {

std::mutex g_loaderMutex;
std::string g_searchDirectory;
std::string g_lastError;

bool endsWithIgnoringCase(const std::string& text, const char* ending)
{
    const std::size_t length = std::char_traits<char>::length(ending);
    // The size test comes first, so the pointer cannot land before the start of a shorter text.
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

// The file names tried for a module name, in order.
std::vector<std::string> candidateNames(const std::string& name, const std::string& directory)
{
    // With directory "/d", "foo.dll" gives foo.dll, /d/foo.so, /d/foo.dll, foo.so. Plain "foo"
    // gives foo, /d/foo.so, /d/libfoo.so, /d/foo, foo.so, libfoo.so.
    std::vector<std::string> candidates{name};
    const std::size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const bool hasPath = slash != std::string::npos;
    std::vector<std::string> mapped;
    if (endsWithIgnoringCase(name, ".dll")) {
        // Only the base name is checked for a dot, so a dotted directory does not count as an
        // extension. A name with some other extension gets no mapped form.
        mapped.push_back(name.substr(0, name.size() - 4) + ".so");
    } else if (base.find('.') == std::string::npos) {
        mapped.push_back(name + ".so");
        if (!hasPath) {
            mapped.push_back("lib" + name + ".so");
        }
    }
    if (!hasPath && !directory.empty()) {
        for (const std::string& file : mapped) {
            candidates.push_back(directory + "/" + file);
        }
        candidates.push_back(directory + "/" + name);
    }
    for (const std::string& file : mapped) {
        candidates.push_back(file);
    }
    return candidates;
}

} // namespace

void setModuleSearchDirectory(const std::string& directory)
{
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    g_searchDirectory = directory;
}

std::string lastModuleLoadError()
{
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    return g_lastError;
}

} // namespace qvet::platform

using namespace qvet::platform;

extern "C" {

HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    ApiCall call("LoadLibraryExA", lpLibFileName, hFile, hex(dwFlags));
    if (call.injectedFailure()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return call.result<HMODULE>(nullptr);
    }
    if (lpLibFileName == nullptr || lpLibFileName[0] == '\0' || hFile != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result<HMODULE>(nullptr);
    }
    std::string directory;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        // The directory is copied so that the mutex is free during dlopen, which runs the module's
        // initialisers; one that loaded another module would otherwise deadlock here.
        directory = g_searchDirectory;
    }
    std::string firstError;
    for (const std::string& candidate : candidateNames(lpLibFileName, directory)) {
        // RTLD_NODELETE keeps the module mapped for the life of the process,
        // whatever a later dlclose would do.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (module != nullptr) {
            return call.result(static_cast<HMODULE>(module));
        }
        const char* error = dlerror();
        // Only the first message is kept, the one for the name as the caller gave it; later ones
        // concern derived names.
        if (firstError.empty() && error != nullptr) {
            firstError = error;
        }
    }
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        // A successful load does not come here, so an earlier message stays until the next
        // failure.
        g_lastError = firstError;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return call.result<HMODULE>(nullptr);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    ApiCall call("GetProcAddress", hModule, lpProcName);
    // An ordinal is a small integer in place of a string pointer, so it must be turned away before
    // dlsym reads it as text.
    if (call.injectedFailure() || hModule == nullptr || lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return call.result<FARPROC>(nullptr);
    }
    void* symbol = dlsym(static_cast<void*>(hModule), lpProcName);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return call.result(reinterpret_cast<FARPROC>(symbol));
}

}
