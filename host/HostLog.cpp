#include "host/HostLog.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace qvethost {

// A person running the host sees the library's output; test runs captured by
// CTest stay quiet unless a test turns the echo on.
HostLog::HostLog() : echo_(::isatty(STDERR_FILENO) == 1) {}

void HostLog::print(std::string text)
{
    if (echo_)
        std::fputs(text.c_str(), stderr);
    printed_.push_back(std::move(text));
}

void HostLog::error(const char* file, int line)
{
    errors_.push_back(ErrorReport{file ? file : "", line});
    if (echo_)
        std::fprintf(stderr, "error reported at %s(%d)\n", file ? file : "?", line);
}

void HostLog::misuse(std::string description)
{
    if (echo_)
        std::fprintf(stderr, "host misuse: %s\n", description.c_str());
    misuses_.push_back(std::move(description));
}

std::string HostLog::printedText() const
{
    std::string text;
    for (const std::string& entry : printed_)
        text += entry;
    return text;
}

}  // namespace qvethost
