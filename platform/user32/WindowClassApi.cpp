/*
 * Keeps the process-wide registry of window classes. Lower-cased names are the map keys, so lookup
 * ignores case, while each class keeps its name as given. One mutex guards the map and the atom
 * counter; findWindowClass takes it itself, so its caller must not hold it. Classes are
 * shared_ptrs and stay usable to a holder after they leave the map.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/core/ApiCall.h"
#include "platform/user32/Window.h"
#include "platform/user32/WindowClass.h"
#include "platform/win32/kernel32.h"

namespace qvet::platform {

namespace {

std::string lowerCase(const char* text)
{
    std::string result(text);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Classes are never dropped by the test reset: the library keeps the atom
// of its class for the life of the process.
struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<WindowClass>> byName;
    // The first class gets 0xC000, the next 0xC001; a failed registration uses up no number.
    ATOM nextAtom = 0xC000;
};

ClassRegistry& classRegistry()
{
    // Never deleted, so code that runs during static destruction still finds it.
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
}

} // namespace

std::shared_ptr<WindowClass> findWindowClass(LPCSTR nameOrAtom)
{
    if (nameOrAtom == nullptr) {
        return nullptr;
    }
    ClassRegistry& registry = classRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // An atom sits in the low 16 bits of the pointer and must not be read as a string. The map is
    // keyed by name, so this takes a walk over all entries.
    if (IS_INTRESOURCE(nameOrAtom)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
        for (const auto& entry : registry.byName) {
            if (entry.second->atom == atom) {
                return entry.second;
            }
        }
        return nullptr;
    }
    auto found = registry.byName.find(lowerCase(nameOrAtom));
    return found == registry.byName.end() ? nullptr : found->second;
}

} // namespace qvet::platform

using namespace qvet::platform;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx)
{
    ApiCall call("RegisterClassExA", lpwcx ? lpwcx->lpszClassName : nullptr);
    if (call.injectedFailure()) {
        return call.result<ATOM>(0);
    }
    // The atom test has to come before the [0], which would read through a small integer.
    if (lpwcx == nullptr || lpwcx->cbSize != sizeof(WNDCLASSEXA) || lpwcx->lpfnWndProc == nullptr ||
        lpwcx->lpszClassName == nullptr || IS_INTRESOURCE(lpwcx->lpszClassName) ||
        lpwcx->lpszClassName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result<ATOM>(0);
    }
    ClassRegistry& registry = classRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const std::string key = lowerCase(lpwcx->lpszClassName);
    // Checked under the same lock as the insertion, so two threads cannot both register "Button"
    // and "BUTTON".
    if (registry.byName.count(key) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return call.result<ATOM>(0);
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = lpwcx->lpszClassName;
    windowClass->atom = registry.nextAtom++;
    windowClass->style = lpwcx->style;
    windowClass->procedure = lpwcx->lpfnWndProc;
    windowClass->instance = lpwcx->hInstance;
    windowClass->icon = lpwcx->hIcon;
    windowClass->cursor = lpwcx->hCursor;
    windowClass->background = lpwcx->hbrBackground;
    registry.byName.emplace(key, windowClass);
    return call.result(windowClass->atom);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance)
{
    ApiCall call("UnregisterClassA", lpClassName, hInstance);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<WindowClass> windowClass = findWindowClass(lpClassName);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return call.result(FALSE);
    }
    // Comparing pointers finds the class's windows whether they were created by name or by atom.
    for (const auto& entry : windows().snapshot()) {
        if (entry.second->windowClass == windowClass) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return call.result(FALSE);
        }
    }
    // Locked only now, as findWindowClass has taken and released this non-recursive mutex above.
    ClassRegistry& registry = classRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The argument may be an atom, so the key is rebuilt from the class's own name.
    registry.byName.erase(lowerCase(windowClass->name.c_str()));
    return call.result(TRUE);
}

}
