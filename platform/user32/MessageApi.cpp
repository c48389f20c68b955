/*
 * Implements the Win32 message and timer calls on top of the per-thread message queues. Posted
 * messages are stamped and appended to a queue, GetMessageA or PeekMessageA takes them from the
 * calling thread's queue, TranslateMessage may append a character message, and DispatchMessageA
 * hands the message to its window or timer callback. SendMessageA goes to the window without
 * queueing here. Calls that name a window use that window's own queue, which may belong to another
 * thread.
 */
#include "platform/core/ApiCall.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/Window.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

bool validFilter(HWND filter)
{
    // Null sets no window filter and -1 asks for thread messages only; any other value must be a
    // window that can be found.
    return filter == nullptr || filter == kThreadMessagesOnly || findWindow(filter) != nullptr;
}

QueuedMessage posted(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QueuedMessage queued;
    queued.msg.hwnd = window;
    queued.msg.message = message;
    queued.msg.wParam = wParam;
    queued.msg.lParam = lParam;
    // The time is taken when the message is posted, not when it is fetched.
    queued.msg.time = GetTickCount();
    return queued;
}

// The character a key gives, with the thread's Shift and Control state, or 0.
int characterOf(WPARAM virtualKey, const KeyTable& keys)
{
    const bool shift = keys.isDown(VK_SHIFT);
    const bool control = keys.isDown(VK_CONTROL);
    // Letter key codes equal the upper-case ASCII codes, so Control with C gives 'C' - 'A' + 1 =
    // 3, and C without Shift gives 'C' - 'A' + 'a' = 'c'.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (control) {
            return static_cast<int>(virtualKey - 'A' + 1);
        }
        return static_cast<int>(shift ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9' && !control) {
        return static_cast<int>(virtualKey);
    }
    switch (virtualKey) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1b;
    default: return 0;
    }
}

} // namespace

extern "C" {

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    ApiCall call("GetMessageA", lpMsg, hWnd, hex(wMsgFilterMin), hex(wMsgFilterMax));
    if (call.injectedFailure()) {
        // Errors answer -1 because 0 means WM_QUIT and would end the caller's message loop as if
        // it had been asked to quit.
        return call.result(-1);
    }
    if (lpMsg == nullptr || !validFilter(hWnd)) {
        SetLastError(lpMsg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return call.result(-1);
    }
    const BOOL result = MessageQueue::current()->get(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax);
    return call.result(result);
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    ApiCall call("PeekMessageA", hWnd, hex(wMsgFilterMin), hex(wMsgFilterMax), hex(wRemoveMsg));
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    if (lpMsg == nullptr || !validFilter(hWnd)) {
        return call.result(FALSE);
    }
    // Without PM_REMOVE the message stays in the queue and a later call can find it again.
    const bool found = MessageQueue::current()->peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax,
        (wRemoveMsg & PM_REMOVE) != 0);
    return call.result(found ? TRUE : FALSE);
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (lpMsg == nullptr) {
        return FALSE;
    }
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) {
        // Key releases count as translated although they give no character; messages that are not
        // key messages answer FALSE.
        return lpMsg->message == WM_KEYUP || lpMsg->message == WM_SYSKEYUP ? TRUE : FALSE;
    }
    std::shared_ptr<MessageQueue> queue = MessageQueue::current();
    // Uses the thread's key state, which follows the messages taken so far, not the physical keys.
    // Shift therefore counts as it stood when this key message was taken, even if it has been
    // released since.
    const int character = characterOf(lpMsg->wParam, queue->keyState());
    if (character != 0) {
        const UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        // The character is queued, not delivered here, so the message loop has to fetch and
        // dispatch it in turn. It keeps the window and lParam of the key press.
        queue->post(posted(lpMsg->hwnd, message, static_cast<WPARAM>(character), lpMsg->lParam));
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    ApiCall call("DispatchMessageA", lpMsg ? lpMsg->hwnd : nullptr, hex(lpMsg ? lpMsg->message : 0));
    if (lpMsg == nullptr) {
        return call.result<LRESULT>(0);
    }
    // A timer message carries its callback's address in lParam. The callback runs in place of the
    // window procedure, and before the window lookup, so that timers without a window work too.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        auto procedure = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        procedure(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return call.result<LRESULT>(0);
    }
    // Messages for a window destroyed since they were taken are dropped.
    std::shared_ptr<Window> window = findWindow(lpMsg->hwnd);
    if (!window) {
        return call.result<LRESULT>(0);
    }
    return call.result(sendToWindow(window, lpMsg->message, lpMsg->wParam, lpMsg->lParam));
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ApiCall call("PostMessageA", hWnd, hex(Msg), wParam, lParam);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    if (hWnd == nullptr) {
        // With no window the message goes to the calling thread's own queue.
        MessageQueue::current()->post(posted(nullptr, Msg, wParam, lParam));
        return call.result(TRUE);
    }
    if (hWnd == HWND_BROADCAST) {
        // Each top-level window gets its own copy, carrying its own handle, on its own queue. The
        // call succeeds even when there are no windows.
        for (const std::shared_ptr<Window>& window : topLevelWindows()) {
            window->queue->post(posted(window->handle, Msg, wParam, lParam));
        }
        return call.result(TRUE);
    }
    std::shared_ptr<Window> window = findWindow(hWnd);
    // A window that is found but already marked destroyed is refused as well, so nothing more is
    // queued for it.
    if (!window || window->destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return call.result(FALSE);
    }
    window->queue->post(posted(hWnd, Msg, wParam, lParam));
    return call.result(TRUE);
}

BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ApiCall call("PostThreadMessageA", idThread, hex(Msg), wParam, lParam);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<MessageQueue> queue = MessageQueue::ofThread(idThread);
    if (!queue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result(FALSE);
    }
    // The null window makes this a thread message, which a filter for one window does not match.
    queue->post(posted(nullptr, Msg, wParam, lParam));
    return call.result(TRUE);
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ApiCall call("SendMessageA", hWnd, hex(Msg), wParam, lParam);
    if (hWnd == HWND_BROADCAST) {
        for (const std::shared_ptr<Window>& window : topLevelWindows()) {
            // A handler may destroy a window further down the list, so the flag is tested just
            // before each send.
            if (!window->destroyed) {
                sendToWindow(window, Msg, wParam, lParam);
            }
        }
        // The windows' own answers to a broadcast are dropped.
        return call.result<LRESULT>(0);
    }
    std::shared_ptr<Window> window = findWindow(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return call.result<LRESULT>(0);
    }
    return call.result(sendToWindow(window, Msg, wParam, lParam));
}

void WINAPI PostQuitMessage(int nExitCode)
{
    ApiCall call("PostQuitMessage", nExitCode);
    // Ends the loop of the calling thread only, as the request goes to that thread's queue.
    MessageQueue::current()->postQuit(nExitCode);
}

LONG WINAPI GetMessageTime(void)
{
    return MessageQueue::current()->lastMessageTime();
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    ApiCall call("SetTimer", hWnd, nIDEvent, uElapse, lpTimerFunc);
    if (call.injectedFailure()) {
        return call.result<UINT_PTR>(0);
    }
    if (hWnd == nullptr) {
        // The caller's id is ignored without a window. The id answered by the queue is the one to
        // pass to KillTimer.
        return call.result(MessageQueue::current()->setTimer(nullptr, 0, uElapse, lpTimerFunc));
    }
    std::shared_ptr<Window> window = findWindow(hWnd);
    if (!window || window->destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return call.result<UINT_PTR>(0);
    }
    // The timer lives on the queue of the window's thread, whichever thread sets it.
    const UINT_PTR id = window->queue->setTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
    // Non-zero on success, also for timer id 0.
    return call.result<UINT_PTR>(id != 0 ? id : 1);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    ApiCall call("KillTimer", hWnd, uIDEvent);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    // The calling thread's queue serves timers without a window; a window's timer is looked for on
    // the window's queue, where SetTimer put it. The id must be the one given to SetTimer: a
    // window timer set with id 0 is killed with 0, although SetTimer answered 1.
    std::shared_ptr<MessageQueue> queue = MessageQueue::current();
    if (hWnd != nullptr) {
        std::shared_ptr<Window> window = findWindow(hWnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return call.result(FALSE);
        }
        queue = window->queue;
    }
    return call.result(queue->killTimer(hWnd, uIDEvent) ? TRUE : FALSE);
}

}
