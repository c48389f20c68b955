#include <csignal>

#include <atomic>

#include "platform/core/ApiCall.h"
#include "platform/testing/DebuggerHooks.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {
std::atomic<bool> g_debuggerPresent{false};
std::atomic<bool> g_breakRaisesTrap{false};
std::atomic<long> g_debugBreaks{0};
} // namespace

extern "C" {

BOOL WINAPI IsDebuggerPresent(void)
{
    // Not looked up in /proc: a test run under strace or gdb would then
    // report a debugger, and the break that follows would stop it.
    return g_debuggerPresent ? TRUE : FALSE;
}

void WINAPI DebugBreak(void)
{
    ApiCall call("DebugBreak");
    // A real break would stop the process under a debugger; headless tests
    // only need to see that one was asked for.
    ++g_debugBreaks;
    if (g_breakRaisesTrap) {
        std::raise(SIGTRAP);
    }
}

void qvetTestSetDebuggerPresent(BOOL present)
{
    g_debuggerPresent = present != FALSE;
}

long qvetTestDebugBreakCount(void)
{
    return g_debugBreaks;
}

void qvetTestSetDebugBreakRaisesTrap(BOOL raises)
{
    g_breakRaisesTrap = raises != FALSE;
}

}
