/*
 * Keeps a message queue for each thread that asks for one and answers retrieval from four sources
 * in a fixed order: stored messages, the quit flag, windows that need painting, and due timers.
 * Posters change a queue under its mutex and then wake the waiter; peek and get both go through
 * findLocked, so they share filters and order. Between tries, get sleeps on a real clock, while on
 * a virtual clock it moves time to the next timer or runs the idle callback. Queues are found by
 * thread id in a process-wide registry with its own mutex.
 */
#include "platform/user32/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include "platform/core/LayerClock.h"
#include "platform/user32/Window.h"
#include "platform/win32/kernel32.h"

namespace qvet::platform {

namespace {

// The map holds a strong reference, so a queue can still be found after its thread has ended.
struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
};

QueueRegistry& registry()
{
    // Never deleted, so the registry stays usable while other statics are destroyed at process
    // exit.
    static QueueRegistry* made = new QueueRegistry;
    return *made;
}

// Guards the callback and its context as a pair, so that get cannot combine a new callback with an
// old context.
std::mutex g_idleMutex;
IdleCallback g_idleCallback = nullptr;
void* g_idleContext = nullptr;
std::atomic<long> g_starvedWaits{0};

// A null filter passes everything, the handle value -1 passes messages without a window, and
// another handle passes that window and its descendants. The last case walks up from the target:
// with A the parent of B and B the parent of C, filter A accepts a message for C on the second
// round, when B's parent turns out to be A.
bool windowPasses(HWND filter, HWND target)
{
    if (filter == nullptr) {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        return target == nullptr;
    }
    if (target == filter) {
        return true;
    }
    std::shared_ptr<Window> window = findWindow(target);
    while (window) {
        std::shared_ptr<Window> parent = window->parentWindow();
        if (parent && parent->handle == filter) {
            return true;
        }
        window = parent;
    }
    return false;
}

// Both ends are inclusive, and 0 to 0 means no range at all. A range with first above last passes
// nothing.
bool rangePasses(UINT first, UINT last, UINT message)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

std::int64_t nowNs()
{
    return LayerClock::instance().nanoseconds();
}

} // namespace

std::shared_ptr<MessageQueue> MessageQueue::current()
{
    // Cached per thread, so the registry mutex is needed just for a thread's first call.
    thread_local std::shared_ptr<MessageQueue> queue;
    if (!queue) {
        const DWORD id = GetCurrentThreadId();
        QueueRegistry& queues = registry();
        std::lock_guard<std::mutex> lock(queues.mutex);
        std::shared_ptr<MessageQueue>& entry = queues.queues[id];
        if (!entry) {
            entry = std::make_shared<MessageQueue>(id);
        }
        queue = entry;
    }
    return queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ofThread(DWORD threadId)
{
    QueueRegistry& queues = registry();
    std::lock_guard<std::mutex> lock(queues.mutex);
    auto found = queues.queues.find(threadId);
    return found == queues.queues.end() ? nullptr : found->second;
}

// The pointers are copied out, so a caller can lock each queue after the registry mutex has been
// released.
std::vector<std::shared_ptr<MessageQueue>> MessageQueue::all()
{
    QueueRegistry& queues = registry();
    std::lock_guard<std::mutex> lock(queues.mutex);
    std::vector<std::shared_ptr<MessageQueue>> result;
    for (const auto& entry : queues.queues) {
        result.push_back(entry.second);
    }
    return result;
}

void MessageQueue::post(const QueuedMessage& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    // Notified after unlocking, so the woken thread does not run straight into a held mutex.
    m_wake.notify_all();
}

void MessageQueue::postMouseMove(const QueuedMessage& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_messages.empty()) {
            QueuedMessage& last = m_messages.back();
            // Just the last entry may be replaced, which keeps moves in order with clicks: move,
            // button down, move stays three entries. A posted WM_MOUSEMOVE has input unset and is
            // left alone.
            if (last.input && last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == message.msg.hwnd) {
                last = message;
                // No wake is needed: the entry was announced when it was pushed, and its
                // replacement has the same window and message, so it passes the same filters.
                return;
            }
        }
        m_messages.push_back(message);
    }
    m_wake.notify_all();
}

// A second call before the flag is taken overwrites the exit code, and one WM_QUIT is delivered.
void MessageQueue::postQuit(int exitCode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_quitCode = exitCode;
    }
    m_wake.notify_all();
}

// The caller must hold m_mutex. The output is written just when the answer is true, and without
// remove nothing in the queue changes.
bool MessageQueue::findLocked(MSG* message, HWND filter, UINT first, UINT last, bool remove, std::int64_t now)
{
    // Nanoseconds to milliseconds: 1,500,000,000 becomes 1500. The DWORD wraps after about 49.7
    // days.
    const DWORD nowMs = static_cast<DWORD>(now / 1000000);

    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        if (!windowPasses(filter, it->msg.hwnd) || !rangePasses(first, last, it->msg.message)) {
            continue;
        }
        *message = it->msg;
        if (remove) {
            // Copied first, because erase invalidates the iterator.
            const QueuedMessage taken = *it;
            m_messages.erase(it);
            m_lastMessageTime = static_cast<LONG>(taken.msg.time);
            if (taken.input) {
                switch (taken.msg.message) {
                case WM_KEYDOWN:
                case WM_SYSKEYDOWN: m_keyState.setDown(taken.sideKey, true); break;
                case WM_KEYUP:
                case WM_SYSKEYUP: m_keyState.setDown(taken.sideKey, false); break;
                // A double-click message comes in place of the second button-down, so it counts as
                // a press too.
                case WM_LBUTTONDOWN:
                case WM_LBUTTONDBLCLK: m_keyState.setDown(VK_LBUTTON, true); break;
                case WM_LBUTTONUP: m_keyState.setDown(VK_LBUTTON, false); break;
                case WM_RBUTTONDOWN:
                case WM_RBUTTONDBLCLK: m_keyState.setDown(VK_RBUTTON, true); break;
                case WM_RBUTTONUP: m_keyState.setDown(VK_RBUTTON, false); break;
                case WM_MBUTTONDOWN:
                case WM_MBUTTONDBLCLK: m_keyState.setDown(VK_MBUTTON, true); break;
                case WM_MBUTTONUP: m_keyState.setDown(VK_MBUTTON, false); break;
                default: break;
                }
            }
        }
        return true;
    }

    // The quit message passes any message range.
    if (m_quit && windowPasses(filter, nullptr)) {
        *message = MSG{};
        // Reached when no stored message passes the filters, so waiting messages are delivered
        // before the quit. It counts as a message without a window, which the filters null and -1
        // let through.
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(m_quitCode);
        message->time = nowMs;
        if (remove) {
            m_quit = false;
            m_lastMessageTime = static_cast<LONG>(nowMs);
        }
        return true;
    }

    if (rangePasses(first, last, WM_PAINT)) {
        for (const std::weak_ptr<Window>& weak : m_windows) {
            std::shared_ptr<Window> window = weak.lock();
            if (!window || window->destroyed || !window->isShown() || window->updateRegion.empty() ||
                !windowPasses(filter, window->handle)) {
                continue;
            }
            *message = MSG{};
            message->hwnd = window->handle;
            message->message = WM_PAINT;
            message->time = nowMs;
            // Taking WM_PAINT does not empty the update region. The window is answered again until
            // BeginPaint or a validate call does so, and until then timers are not reached if the
            // range admits WM_PAINT.
            if (remove) {
                m_lastMessageTime = static_cast<LONG>(nowMs);
            }
            return true;
        }
    }

    if (rangePasses(first, last, WM_TIMER)) {
        // The longest overdue timer wins; on equal due times the strict comparison keeps the one
        // earlier in the list.
        Timer* earliest = nullptr;
        for (Timer& timer : m_timers) {
            if (timer.dueNs <= now && windowPasses(filter, timer.window) &&
                (earliest == nullptr || timer.dueNs < earliest->dueNs)) {
                earliest = &timer;
            }
        }
        if (earliest != nullptr) {
            *message = MSG{};
            message->hwnd = earliest->window;
            message->message = WM_TIMER;
            message->wParam = earliest->id;
            message->lParam = reinterpret_cast<LPARAM>(earliest->procedure);
            message->time = nowMs;
            // A 100 ms timer due at 1000 ms but taken at 1350 ms is next due at 1450 ms. Without
            // remove it stays due and is found again.
            if (remove) {
                // Counted from now, so that ticks missed while busy do not pile up.
                earliest->dueNs = now + std::int64_t{earliest->intervalMs} * 1000000;
                m_lastMessageTime = static_cast<LONG>(nowMs);
            }
            return true;
        }
    }
    return false;
}

// Never waits for a message, and answers true for WM_QUIT where get answers FALSE.
bool MessageQueue::peek(MSG* message, HWND filter, UINT first, UINT last, bool remove)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return findLocked(message, filter, first, last, remove, nowNs());
}

// Applies the same filters as findLocked but ignores whether a timer is due yet. The two must
// agree, or get would keep waking for a timer that findLocked rejects. The output is written just
// when a timer is found.
bool MessageQueue::nextTimerDueLocked(HWND filter, UINT first, UINT last, std::int64_t* dueNs) const
{
    if (!rangePasses(first, last, WM_TIMER)) {
        return false;
    }
    bool found = false;
    for (const Timer& timer : m_timers) {
        if (windowPasses(filter, timer.window) && (!found || timer.dueNs < *dueNs)) {
            *dueNs = timer.dueNs;
            found = true;
        }
    }
    return found;
}

BOOL MessageQueue::get(MSG* message, HWND filter, UINT first, UINT last)
{
    LayerClock& clock = LayerClock::instance();
    bool idleCalled = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Each round starts with a fresh search, so a spurious wake or a message that fails the
        // filters merely leads to another wait.
        if (findLocked(message, filter, first, last, true, clock.nanoseconds())) {
            return message->message == WM_QUIT ? FALSE : TRUE;
        }
        std::int64_t dueNs = 0;
        const bool timerPending = nextTimerDueLocked(filter, first, last, &dueNs);
        if (!clock.isVirtual()) {
            if (timerPending) {
                // On a real clock the timer may have come due since the search, hence the floor of
                // zero.
                const std::int64_t wait = std::max<std::int64_t>(0, dueNs - clock.nanoseconds());
                m_wake.wait_for(lock, std::chrono::nanoseconds(wait));
            } else {
                m_wake.wait(lock);
            }
            continue;
        }
        if (timerPending) {
            // At exactly the due time the timer satisfies the dueNs <= now test of the next round.
            clock.advanceTo(dueNs);
            continue;
        }
        IdleCallback callback;
        void* context;
        {
            // Taken while m_mutex is held, so the lock order is queue first, idle second.
            std::lock_guard<std::mutex> idleLock(g_idleMutex);
            callback = g_idleCallback;
            context = g_idleContext;
        }
        if (callback != nullptr && !idleCalled) {
            idleCalled = true;
            // The callback may post to this very queue, and m_mutex is not recursive, so holding
            // it here would deadlock. The search is then repeated once before giving up.
            lock.unlock();
            callback(context);
            lock.lock();
            continue;
        }
        // Nothing can ever arrive: on a virtual clock nobody else moves time
        // on, so waiting would hang the test. End the caller's loop instead.
        ++g_starvedWaits;
        std::fprintf(stderr, "qvet platform: GetMessage on thread %lu would wait forever on the virtual clock; "
                             "answering WM_QUIT\n", static_cast<unsigned long>(m_threadId));
        *message = MSG{};
        // This answer is made on the spot with exit code 0; m_quit and m_quitCode are not touched.
        message->message = WM_QUIT;
        return FALSE;
    }
}

void MessageQueue::forgetWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(),
                         [window](const QueuedMessage& queued) { return queued.msg.hwnd == window; }),
        m_messages.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                       [window](const Timer& timer) { return timer.window == window; }),
        m_timers.end());
    // Entries of windows that no longer exist are swept out along with the named one.
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                        [window](const std::weak_ptr<Window>& weak) {
                            std::shared_ptr<Window> live = weak.lock();
                            return !live || live->handle == window;
                        }),
        m_windows.end());
}

// Held weakly, so the queue does not keep a window alive. The order of adding is the order in
// which windows are offered WM_PAINT.
void MessageQueue::addWindow(const std::shared_ptr<Window>& window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windows.push_back(window);
}

// Window and id together identify a timer: setting the same pair again replaces its interval and
// procedure and restarts the countdown. For a null window the given id is ignored and a new one is
// returned, starting at 1.
UINT_PTR MessageQueue::setTimer(HWND window, UINT_PTR id, UINT intervalMs, TIMERPROC procedure)
{
    // Intervals below 10 ms are raised to 10 ms, as USER_TIMER_MINIMUM does.
    intervalMs = std::max<UINT>(intervalMs, 10);
    // Widened before multiplying, since 32 bits would overflow from 4295 ms on.
    const std::int64_t due = nowNs() + std::int64_t{intervalMs} * 1000000;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (window == nullptr) {
            id = m_nextThreadTimerId++;
        }
        auto existing = std::find_if(m_timers.begin(), m_timers.end(),
            [&](const Timer& timer) { return timer.window == window && timer.id == id; });
        if (existing != m_timers.end()) {
            existing->intervalMs = intervalMs;
            existing->procedure = procedure;
            existing->dueNs = due;
        } else {
            m_timers.push_back(Timer{window, id, intervalMs, procedure, due});
        }
    }
    // A waiting get may be asleep until a later timer, or with no limit, and must work out its
    // wait again.
    m_wake.notify_all();
    return id;
}

// Ticks are not stored, so this also drops one that was due but not yet taken. A timer without a
// window needs the id that setTimer returned.
bool MessageQueue::killTimer(HWND window, UINT_PTR id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find_if(m_timers.begin(), m_timers.end(),
        [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    if (found == m_timers.end()) {
        return false;
    }
    m_timers.erase(found);
    return true;
}

std::vector<Timer> MessageQueue::timers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timers;
}

// m_nextThreadTimerId is kept, so ids handed out before are not given to later thread timers.
void MessageQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
    m_quit = false;
    m_quitCode = 0;
    m_timers.clear();
    m_windows.clear();
    m_keyState.clear();
    m_lastMessageTime = 0;
}

void setIdleCallback(IdleCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock(g_idleMutex);
    g_idleCallback = callback;
    g_idleContext = context;
}

// Counts over all queues, and clear does not reset it, so compare values from before and after.
long starvedWaitCount()
{
    return g_starvedWaits;
}

} // namespace qvet::platform
