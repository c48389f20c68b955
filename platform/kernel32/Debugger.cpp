#include "platform/win32/kernel32.h"
#include "platform/testing/DebuggerHooks.h"

namespace {
bool g_debuggerPresent = false;
long g_debugBreaks = 0;
}

extern "C" {

BOOL WINAPI IsDebuggerPresent(void)
{
    return g_debuggerPresent ? TRUE : FALSE;
}

void WINAPI DebugBreak(void)
{
    // A real break would stop the process under a debugger; headless tests
    // only need to see that one was asked for.
    ++g_debugBreaks;
}

void qvetTestSetDebuggerPresent(BOOL present)
{
    g_debuggerPresent = present != FALSE;
}

long qvetTestDebugBreakCount(void)
{
    return g_debugBreaks;
}

}
