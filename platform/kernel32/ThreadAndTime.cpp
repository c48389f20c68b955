/*
 * Provides time, sleep, thread id and last-error calls. Ticks and sleeps follow LayerClock, while
 * the thread id and error code are kept per thread.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/LayerClock.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
} // namespace

extern "C" {

DWORD WINAPI GetTickCount(void)
{
    return static_cast<DWORD>(LayerClock::instance().milliseconds());
}

void WINAPI Sleep(DWORD dwMilliseconds)
{
    LayerClock& clock = LayerClock::instance();
    if (clock.isVirtual()) {
        // A virtual sleep advances the clock and returns without waiting. Widening comes first,
        // since 4295 ms in nanoseconds already exceeds 32 bits.
        clock.advance(std::int64_t{dwMilliseconds} * 1000000);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
    }
}

DWORD WINAPI GetCurrentThreadId(void)
{
    thread_local const DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

DWORD WINAPI GetLastError(void)
{
    return t_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    t_lastError = dwErrCode;
}

}
