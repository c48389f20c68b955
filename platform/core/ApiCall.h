#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "platform/core/CallLog.h"
#include "platform/core/FailureInjector.h"
#include "platform/win32/types.h"

namespace qvet::platform {

// An argument to be logged in hexadecimal (message numbers, flags).
struct Hex {
    std::uint64_t value;
};

template <class T>
Hex hex(T value)
{
    return Hex{static_cast<std::uint64_t>(value)};
}

// Text of one logged argument or result. Handles and pointers show as hex
// or NULL, strings quoted (an integer atom or resource id as "#n"),
// rectangles as {left, top, right, bottom}.
inline std::string formatArgument(const Hex& value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value.value));
    return text;
}

inline std::string formatArgument(const void* pointer)
{
    if (pointer == nullptr) {
        return "NULL";
    }
    return formatArgument(Hex{reinterpret_cast<std::uintptr_t>(pointer)});
}

inline std::string formatArgument(const char* text)
{
    if (text == nullptr) {
        return "NULL";
    }
    const auto value = reinterpret_cast<std::uintptr_t>(text);
    if ((value >> 16) == 0) {
        return "#" + std::to_string(value);
    }
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// A writable char buffer is usually one being filled, not a string yet.
inline std::string formatArgument(char* buffer)
{
    return formatArgument(static_cast<const void*>(buffer));
}

inline std::string formatArgument(const RECT* rect)
{
    if (rect == nullptr) {
        return "NULL";
    }
    return "{" + std::to_string(rect->left) + ", " + std::to_string(rect->top) + ", " +
        std::to_string(rect->right) + ", " + std::to_string(rect->bottom) + "}";
}

inline std::string formatArgument(RECT* rect)
{
    return formatArgument(static_cast<const RECT*>(rect));
}

inline std::string formatArgument(const std::string& text)
{
    return text;
}

template <class T>
std::string formatArgument(T value)
{
    if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_function_v<std::remove_pointer_t<T>>) {
            return formatArgument(reinterpret_cast<const void*>(value));
        } else {
            return formatArgument(static_cast<const void*>(value));
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        static_assert(std::is_integral_v<T>, "no log format for this argument type");
        return std::to_string(value);
    }
}

// One call into the layer's API: counts and logs it, and tells whether a
// test asked for this call to fail. Use as
//     ApiCall call("InvalidateRect", hWnd, lpRect, bErase);
//     if (call.injectedFailure()) return call.result(FALSE);
//     ...
//     return call.result(TRUE);
class ApiCall {
public:
    template <class... Args>
    explicit ApiCall(const char* function, const Args&... args)
    {
        std::string text = function;
        text += '(';
        appendArguments(text, args...);
        text += ')';
        m_entry = CallLog::instance().begin(function, std::move(text));
        m_injectedFailure = FailureInjector::instance().shouldFail(function);
    }

    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;

    bool injectedFailure() const { return m_injectedFailure; }

    // Also fails the call when the test asked for `function#qualifier`.
    bool injectedFailure(const char* function, const std::string& qualifier)
    {
        if (!m_injectedFailure) {
            m_injectedFailure = FailureInjector::instance().shouldFail(std::string(function) + "#" + qualifier);
        }
        return m_injectedFailure;
    }

    template <class T>
    T result(T value)
    {
        CallLog::instance().finish(m_entry, formatArgument(value));
        return value;
    }

private:
    static void appendArguments(std::string&) {}

    template <class First, class... Rest>
    static void appendArguments(std::string& text, const First& first, const Rest&... rest)
    {
        text += formatArgument(first);
        if constexpr (sizeof...(rest) > 0) {
            text += ", ";
            appendArguments(text, rest...);
        }
    }

    std::uint64_t m_entry = 0;
    bool m_injectedFailure = false;
};

} // namespace qvet::platform
