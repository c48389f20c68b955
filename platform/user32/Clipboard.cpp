/*
 * Keeps one clipboard for the process behind a mutex and puts the Win32 clipboard calls on top of
 * it. The class answers plain true or false, and the API functions turn a refusal into a
 * last-error code after giving planned failures their turn. Changing the contents needs an open
 * clipboard, and so does GetClipboardData, but that check sits in the API function: get() itself
 * reads at any time.
 */
#include "platform/user32/Clipboard.h"

#include <string>

#include "platform/core/ApiCall.h"
#include "platform/kernel32/GlobalMemory.h"
#include "platform/win32/kernel32.h"

namespace qvet::platform {

Clipboard& Clipboard::instance()
{
    // Allocated once and never deleted, so code that runs during static destruction can still use
    // it.
    static Clipboard* clipboard = new Clipboard;
    return *clipboard;
}

bool Clipboard::open(HWND owner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Opens do not nest: a second one fails whatever its owner, and only successful opens are
    // counted.
    if (m_open || m_heldElsewhere) {
        return false;
    }
    m_open = true;
    m_owner = owner;
    ++m_opens;
    return true;
}

bool Clipboard::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
        return false;
    }
    // The blocks stay in the map, so the next opener can read what this one set.
    m_open = false;
    ++m_closes;
    return true;
}

// The caller must hold m_mutex. It is not recursive, so locking it again here would deadlock.
void Clipboard::freeBlocksLocked()
{
    for (const auto& entry : m_blocks) {
        GlobalFree(entry.second);
    }
    m_blocks.clear();
}

bool Clipboard::empty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
        return false;
    }
    freeBlocksLocked();
    return true;
}

bool Clipboard::set(UINT format, HGLOBAL block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
        return false;
    }
    // A new format gets a null slot, which the test below skips. A different block already there
    // is freed because the clipboard owns it; setting the same handle again must not free it, or
    // the map would keep a dead handle.
    HGLOBAL& slot = m_blocks[format];
    if (slot != nullptr && slot != block) {
        GlobalFree(slot);
    }
    slot = block;
    return true;
}

HGLOBAL Clipboard::get(UINT format) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_blocks.find(format);
    // The block stays owned by the clipboard, so whoever gets the handle must not free it.
    return found == m_blocks.end() ? nullptr : found->second;
}

bool Clipboard::has(UINT format) const
{
    // No lock is taken here because get() takes it.
    return get(format) != nullptr;
}

int Clipboard::formatCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_blocks.size());
}

bool Clipboard::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

void Clipboard::holdOpenByAnotherProcess(bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heldElsewhere = held;
}

long Clipboard::openCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

long Clipboard::closeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closes;
}

void Clipboard::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    freeBlocksLocked();
    m_open = false;
    m_heldElsewhere = false;
    m_owner = nullptr;
    m_opens = 0;
    m_closes = 0;
}

} // namespace qvet::platform

using namespace qvet::platform;

extern "C" {

BOOL WINAPI OpenClipboard(HWND hWndNewOwner)
{
    ApiCall call("OpenClipboard", hWndNewOwner);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    if (!Clipboard::instance().open(hWndNewOwner)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return call.result(FALSE);
    }
    return call.result(TRUE);
}

BOOL WINAPI CloseClipboard(void)
{
    ApiCall call("CloseClipboard");
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    if (!Clipboard::instance().close()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return call.result(FALSE);
    }
    return call.result(TRUE);
}

BOOL WINAPI EmptyClipboard(void)
{
    ApiCall call("EmptyClipboard");
    // A planned failure ends the test before empty() runs, so the blocks survive it.
    if (call.injectedFailure() || !Clipboard::instance().empty()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return call.result(FALSE);
    }
    return call.result(TRUE);
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem)
{
    ApiCall call("SetClipboardData", uFormat, hMem);
    if (call.injectedFailure("SetClipboardData", std::to_string(uFormat))) {
        return call.result<HANDLE>(nullptr);
    }
    // Rendering on request (a null block) needs an owner window that can
    // be asked later; there is none here.
    if (hMem == nullptr || !isGlobalBlock(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result<HANDLE>(nullptr);
    }
    // A refused block was not stored and still belongs to the caller. A bad handle has been
    // reported before this point, even when the clipboard is closed.
    if (!Clipboard::instance().set(uFormat, hMem)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return call.result<HANDLE>(nullptr);
    }
    return call.result(hMem);
}

HANDLE WINAPI GetClipboardData(UINT uFormat)
{
    ApiCall call("GetClipboardData", uFormat);
    if (call.injectedFailure()) {
        return call.result<HANDLE>(nullptr);
    }
    if (!Clipboard::instance().isOpen()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return call.result<HANDLE>(nullptr);
    }
    // A format with no block gives null without an error being set here.
    return call.result<HANDLE>(Clipboard::instance().get(uFormat));
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    return Clipboard::instance().has(format) ? TRUE : FALSE;
}

int WINAPI CountClipboardFormats(void)
{
    return Clipboard::instance().formatCount();
}

}
