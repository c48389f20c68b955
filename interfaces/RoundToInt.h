#pragma once

// Saturating conversion of a real number to a 32-bit integer.

#include "platform/win32/kernel32.h"

#include <cstdint>

// The value truncated toward zero, or, with addHalf, rounded with halves away
// from zero (2.5 -> 3, -2.5 -> -3). Results beyond the range saturate at
// 2147483647 and -2147483647; -2147483648 is never answered, so that the
// result can always be negated. A value that is not a number answers 0.
// Saturation and NaN both mean the caller computed something that has no
// integer answer, so an attached debugger is stopped for them.
inline std::int32_t roundToInt(double value, bool addHalf)
{
    const double largest = 2147483647.0;
    if (value != value) {
        if (IsDebuggerPresent()) {
            DebugBreak();
        }
        return 0;
    }
    if (value < 0.0) {
        if (addHalf) {
            value -= 0.5;
        }
        if (value < -largest) {
            if (IsDebuggerPresent()) {
                DebugBreak();
            }
            return -2147483647;
        }
    } else {
        if (addHalf) {
            value += 0.5;
        }
        if (value > largest) {
            if (IsDebuggerPresent()) {
                DebugBreak();
            }
            return 2147483647;
        }
    }
    return static_cast<std::int32_t>(value);
}

inline std::int32_t roundToInt(float value, bool addHalf)
{
    return roundToInt(static_cast<double>(value), addHalf);
}
