#pragma once

#include <string>
#include <vector>

namespace qvethost {

// One IRyCRT::error call: the source position the library reported.
struct ErrorReport {
    std::string file;
    int line;
};

// What the host was told and what it caught: printf output, error reports and
// misuses of host services, kept in arrival order for tests to inspect, and
// echoed to stderr when someone is watching.
class HostLog {
public:
    HostLog();

    void print(std::string text);
    void error(const char* file, int line);
    void misuse(std::string description);

    const std::vector<std::string>& printed() const { return printed_; }
    std::string printedText() const;
    void clearPrinted() { printed_.clear(); }

    const std::vector<ErrorReport>& errors() const { return errors_; }
    void clearErrors() { errors_.clear(); }

    const std::vector<std::string>& misuses() const { return misuses_; }
    void clearMisuses() { misuses_.clear(); }

    void setEcho(bool on) { echo_ = on; }
    bool echo() const { return echo_; }

private:
    std::vector<std::string> printed_;
    std::vector<ErrorReport> errors_;
    std::vector<std::string> misuses_;
    bool echo_;
};

}  // namespace qvethost
