#pragma once

#include "host/ReferenceHost.h"

#include <string>

// How many of the host's error reports were made in the named source file.
inline int reportsFrom(const qvethost::ReferenceHost& host, const std::string& source)
{
    int count = 0;
    for (const auto& report : host.errors()) {
        if (report.file.size() >= source.size() &&
            report.file.compare(report.file.size() - source.size(), source.size(), source) == 0) {
            ++count;
        }
    }
    return count;
}
