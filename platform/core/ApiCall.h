#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "platform/core/CallLog.h"
#include "platform/core/CallText.h"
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

// Text of one logged argument or result, appended to a call's text. Handles
// and pointers show as hex or NULL, strings quoted (an integer atom or
// resource id as "#n"), rectangles as {left, top, right, bottom}.
inline void appendNumber(CallText& text, long long value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

inline void appendNumber(CallText& text, unsigned long long value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

inline void appendArgument(CallText& text, const Hex& value)
{
    char digits[24] = {'0', 'x'};
    const std::to_chars_result end = std::to_chars(digits + 2, digits + sizeof digits, value.value, 16);
    text.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

inline void appendArgument(CallText& text, const void* pointer)
{
    if (pointer == nullptr) {
        text.append("NULL", 4);
        return;
    }
    appendArgument(text, Hex{reinterpret_cast<std::uintptr_t>(pointer)});
}

inline void appendArgument(CallText& text, const char* string)
{
    if (string == nullptr) {
        text.append("NULL", 4);
        return;
    }
    const auto value = reinterpret_cast<std::uintptr_t>(string);
    if ((value >> 16) == 0) {
        text.append('#');
        appendNumber(text, static_cast<unsigned long long>(value));
        return;
    }
    text.append('"');
    text.append(string);
    text.append('"');
}

// A writable char buffer is usually one being filled, not a string yet.
inline void appendArgument(CallText& text, char* buffer)
{
    appendArgument(text, static_cast<const void*>(buffer));
}

inline void appendArgument(CallText& text, const RECT* rect)
{
    if (rect == nullptr) {
        text.append("NULL", 4);
        return;
    }
    text.append('{');
    appendNumber(text, static_cast<long long>(rect->left));
    text.append(", ", 2);
    appendNumber(text, static_cast<long long>(rect->top));
    text.append(", ", 2);
    appendNumber(text, static_cast<long long>(rect->right));
    text.append(", ", 2);
    appendNumber(text, static_cast<long long>(rect->bottom));
    text.append('}');
}

inline void appendArgument(CallText& text, RECT* rect)
{
    appendArgument(text, static_cast<const RECT*>(rect));
}

inline void appendArgument(CallText& text, const std::string& string)
{
    text.append(string);
}

template <class T>
void appendArgument(CallText& text, T value)
{
    if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_function_v<std::remove_pointer_t<T>>) {
            appendArgument(text, reinterpret_cast<const void*>(value));
        } else {
            appendArgument(text, static_cast<const void*>(value));
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        char digits[32];
        const int length = std::snprintf(digits, sizeof digits, "%g", static_cast<double>(value));
        text.append(digits, static_cast<std::size_t>(length));
    } else if constexpr (std::is_enum_v<T>) {
        appendNumber(text, static_cast<long long>(value));
    } else {
        static_assert(std::is_integral_v<T>, "no log format for this argument type");
        if constexpr (std::is_signed_v<T>) {
            appendNumber(text, static_cast<long long>(value));
        } else {
            appendNumber(text, static_cast<unsigned long long>(value));
        }
    }
}

// The same text as a string, for logs that keep strings.
template <class T>
std::string formatArgument(const T& value)
{
    CallText text;
    appendArgument(text, value);
    return text.str();
}

// One call into the layer's API: counts and logs it, and tells whether a
// test asked for this call to fail. Use as
//     ApiCall call("InvalidateRect", hWnd, lpRect, bErase);
//     if (call.injectedFailure()) return call.result(FALSE);
//     ...
//     return call.result(TRUE);
// The text is built on the stack and copied into the log's ring of kept
// entries, so a call costs no heap traffic once the ring is full.
class ApiCall {
public:
    template <class... Args>
    explicit ApiCall(const char* function, const Args&... args)
    {
        CallText text;
        text.append(function);
        text.append('(');
        appendArguments(text, args...);
        text.append(')');
        m_entry = CallLog::instance().begin(function, text.data(), text.size());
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
        CallText text;
        text.append(" = ", 3);
        appendArgument(text, value);
        CallLog::instance().finish(m_entry, text.data(), text.size());
        return value;
    }

private:
    static void appendArguments(CallText&) {}

    template <class First, class... Rest>
    static void appendArguments(CallText& text, const First& first, const Rest&... rest)
    {
        appendArgument(text, first);
        if constexpr (sizeof...(rest) > 0) {
            text.append(", ", 2);
            appendArguments(text, rest...);
        }
    }

    std::uint64_t m_entry = 0;
    bool m_injectedFailure = false;
};

} // namespace qvet::platform
