#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/user32/KeyTable.h"
#include "platform/win32/user32.h"

namespace qvet::platform {

class Window;

struct QueuedMessage {
    MSG msg{};
    // Input messages (injected mouse and keyboard events) change the
    // thread's key state when they are taken from the queue; posted ones do
    // not.
    bool input = false;
    // For key input: the side-specific key (VK_RSHIFT for a right Shift),
    // which the message itself reports only as VK_SHIFT.
    int sideKey = 0;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT intervalMs = 0;
    TIMERPROC procedure = nullptr;
    std::int64_t dueNs = 0;
};

// The message queue of one thread. Posted and input messages wait in one
// first-in first-out list; WM_QUIT is a flag; WM_PAINT and WM_TIMER are
// never stored but made up at retrieval from the update regions of the
// thread's windows and from its due timers.
class MessageQueue {
public:
    explicit MessageQueue(DWORD threadId) : m_threadId(threadId) {}

    // The calling thread's queue, made on first use.
    static std::shared_ptr<MessageQueue> current();
    // The queue of a thread that has one, or null.
    static std::shared_ptr<MessageQueue> ofThread(DWORD threadId);
    // Every queue of the process (the test reset clears them all).
    static std::vector<std::shared_ptr<MessageQueue>> all();

    DWORD threadId() const { return m_threadId; }

    void post(const QueuedMessage& message);
    // A mouse move from the input device: replaces one still waiting at
    // the end of the queue for the same window, as hardware moves merge.
    void postMouseMove(const QueuedMessage& message);
    void postQuit(int exitCode);

    // Finds the next message in retrieval order that passes the filters;
    // with `remove`, takes it (timers are rescheduled, the quit flag
    // cleared, input updates the key state).
    bool peek(MSG* message, HWND filter, UINT first, UINT last, bool remove);
    // Waits for a message. On a virtual clock a wait jumps the clock to the
    // next timer; with no timer the test's idle callback may post something,
    // and if nothing comes the wait gives up with WM_QUIT rather than hang.
    // Answers FALSE for WM_QUIT.
    BOOL get(MSG* message, HWND filter, UINT first, UINT last);

    // Everything that refers to a window that is going away.
    void forgetWindow(HWND window);
    void addWindow(const std::shared_ptr<Window>& window);

    UINT_PTR setTimer(HWND window, UINT_PTR id, UINT intervalMs, TIMERPROC procedure);
    bool killTimer(HWND window, UINT_PTR id);
    std::vector<Timer> timers() const;

    // The key state as the messages taken from this queue left it.
    KeyTable& keyState() { return m_keyState; }
    LONG lastMessageTime() const { return m_lastMessageTime; }

    // Empties the queue: messages, quit flag, timers, windows, key state.
    void clear();

private:
    bool findLocked(MSG* message, HWND filter, UINT first, UINT last, bool remove, std::int64_t now);
    bool nextTimerDueLocked(HWND filter, UINT first, UINT last, std::int64_t* dueNs) const;

    const DWORD m_threadId;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QueuedMessage> m_messages;
    bool m_quit = false;
    int m_quitCode = 0;
    std::vector<Timer> m_timers;
    UINT_PTR m_nextThreadTimerId = 1;
    std::vector<std::weak_ptr<Window>> m_windows;
    KeyTable m_keyState;
    LONG m_lastMessageTime = 0;
};

// Test support: called by a waiting GetMessage on a virtual clock when no
// message and no timer can ever arrive.
using IdleCallback = void (*)(void* context);
void setIdleCallback(IdleCallback callback, void* context);
long starvedWaitCount();

} // namespace qvet::platform
