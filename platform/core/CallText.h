#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace qvet::platform {

// The text of one logged call, built without touching the heap while it fits
// the inline buffer (nearly every call does: a name and a few numbers); a
// longer text moves into a string and goes on there.
class CallText {
public:
    CallText() = default;
    CallText(const CallText&) = delete;
    CallText& operator=(const CallText&) = delete;

    void append(const char* text, std::size_t length)
    {
        if (m_overflow.empty() && m_length + length <= sizeof m_inline) {
            std::memcpy(m_inline + m_length, text, length);
            m_length += length;
            return;
        }
        if (m_overflow.empty()) {
            m_overflow.assign(m_inline, m_length);
        }
        m_overflow.append(text, length);
        m_length = m_overflow.size();
    }
    void append(const char* text) { append(text, std::strlen(text)); }
    void append(char c) { append(&c, 1); }
    void append(const std::string& text) { append(text.data(), text.size()); }

    const char* data() const { return m_overflow.empty() ? m_inline : m_overflow.data(); }
    std::size_t size() const { return m_length; }
    std::string str() const { return std::string(data(), m_length); }

private:
    char m_inline[200];
    std::size_t m_length = 0;
    std::string m_overflow;
};

} // namespace qvet::platform
