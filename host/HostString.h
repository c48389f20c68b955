#pragma once

#include "IRyCRT.h"

#include <string>

namespace qvethost {

class HostObjectTracker;

// The host's text object behind IRyCRTString. Lengths follow one rule
// throughout: a negative length reads up to the terminator, any other length
// reads at most that many bytes and still stops at a terminator, so a stated
// length never carries the read past the end of a C string.
class HostString final : public IRyCRTString {
public:
    // file and line name where the library asked for the string; empty for
    // strings made empty.
    HostString(HostObjectTracker& tracker, const char* text, int length, const char* file, int line);
    ~HostString() override;
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    void release() override;
    void set(const char* text, int length, const char* file, int line) override;
    void assign(const IRyCRTString* other) override;
    void append(const char* text, int length, const char* file, int line) override;
    void appendInt(int value) override;
    void copyTo(int maximum, char* buffer) const override;

    const std::string& text() const { return text_; }
    const std::string& originFile() const { return originFile_; }
    int originLine() const { return originLine_; }

private:
    HostObjectTracker& tracker_;
    std::string text_;
    std::string originFile_;
    int originLine_;
};

}  // namespace qvethost
