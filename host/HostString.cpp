/*
 * Wraps a std::string that is registered with the tracker from construction to destruction.
 * Incoming C text passes through measuredLength, and copyTo is the way out into a caller's buffer.
 */
#include "host/HostString.h"

#include "host/HostObjectTracker.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qvethost {

namespace {

std::size_t measuredLength(const char* text, int length)
{
    if (!text)
        return 0;
    // A negative length means up to the terminator; otherwise it is an upper limit, so "abc" with
    // 10 gives 3 and "abcdef" with 2 gives 2.
    return length < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(length));
}

}  // namespace

HostString::HostString(HostObjectTracker& tracker, const char* text, int length, const char* file, int line)
    : tracker_(tracker), text_(text ? text : "", measuredLength(text, length)),
      originFile_(file ? file : ""), originLine_(line)
{
    tracker_.add(this);
}

HostString::~HostString() { tracker_.remove(this); }

// The object must come from new, and no pointer to it may be used afterwards.
void HostString::release() { delete this; }

void HostString::set(const char* text, int length, const char*, int)
{
    text_.assign(text ? text : "", measuredLength(text, length));
}

void HostString::assign(const IRyCRTString* other)
{
    if (other == this)
        return;
    if (!other) {
        text_.clear();
        return;
    }
    if (auto* own = dynamic_cast<const HostString*>(other)) {
        text_ = own->text_;
        return;
    }
    // Another host's string only offers copyTo; grow the buffer until the
    // copy no longer fills it, which is when it was not cut.
    std::vector<char> buffer(256);
    for (;;) {
        buffer[0] = '\0';
        other->copyTo(static_cast<int>(buffer.size()), buffer.data());
        // Forcing a terminator keeps strlen inside the buffer whatever copyTo wrote.
        buffer.back() = '\0';
        std::size_t copied = std::strlen(buffer.data());
        // A 300-character text fills 255 of 256 bytes, so the buffer doubles to 512 and the next
        // copy fits. The size limit ends the loop while the size still fits an int.
        if (copied + 1 < buffer.size() || buffer.size() >= (1u << 30)) {
            text_.assign(buffer.data(), copied);
            return;
        }
        buffer.resize(buffer.size() * 2);
    }
}

void HostString::append(const char* text, int length, const char*, int)
{
    if (text)
        text_.append(text, measuredLength(text, length));
}

void HostString::appendInt(int value) { text_ += std::to_string(value); }

void HostString::copyTo(int maximum, char* buffer) const
{
    if (!buffer || maximum <= 0)
        return;
    // One byte is kept for the terminator: "hello" with maximum 4 yields "hel".
    std::size_t count = std::min(text_.size(), static_cast<std::size_t>(maximum) - 1);
    std::memcpy(buffer, text_.data(), count);
    buffer[count] = '\0';
}

}  // namespace qvethost
