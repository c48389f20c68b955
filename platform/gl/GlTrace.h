#pragma once

#include <atomic>
#include <string>

#include "platform/core/ApiCall.h"

namespace qvet::platform {

// An optional log of the OpenGL calls that pass through the layer, with
// their arguments, for tests that check what was drawn how. Off unless a
// test turns it on; the check costs one relaxed load per call.
class GlTrace {
public:
    static bool enabled() { return s_enabled.load(std::memory_order_relaxed); }
    static void enable(bool on);
    static std::size_t size();
    static std::string line(std::size_t index);
    static void clear();
    static void record(std::string line);

    // Writes "glName(a, b, ...)" into the trace.
    class Call {
    public:
        explicit Call(const char* name) : m_line(name) {}

        template <class... Arguments>
        void operator()(const Arguments&... arguments)
        {
            m_line += '(';
            append(arguments...);
            m_line += ')';
            record(std::move(m_line));
        }

    private:
        void append() {}

        template <class First, class... Rest>
        void append(const First& first, const Rest&... rest)
        {
            m_line += formatArgument(first);
            if constexpr (sizeof...(rest) > 0) {
                m_line += ", ";
                append(rest...);
            }
        }

        std::string m_line;
    };

private:
    static std::atomic<bool> s_enabled;
};

} // namespace qvet::platform

#define QVET_GL_TRACE(name, arguments)                                                                            \
    if (qvet::platform::GlTrace::enabled())                                                                     \
    qvet::platform::GlTrace::Call(name) arguments
