#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/win32/user32.h"

namespace qvet::platform {

// The clipboard of the process: one opener at a time, one block per format.
// The blocks belong to the clipboard from SetClipboardData on and are freed
// when it is emptied. Emptying with no owner window, which Windows follows
// with failing SetClipboardData calls, leaves the clipboard usable: callers
// expect the usual open, empty, set, close sequence to work.
class Clipboard {
public:
    static Clipboard& instance();

    bool open(HWND owner);
    bool close();
    bool empty();
    // Takes the block; answers false (keeping nothing) when not open.
    bool set(UINT format, HGLOBAL block);
    HGLOBAL get(UINT format) const;
    bool has(UINT format) const;
    int formatCount() const;
    bool isOpen() const;

    // Test support.
    void holdOpenByAnotherProcess(bool held);
    long openCount() const;
    long closeCount() const;
    // Closes the clipboard and frees every block it holds.
    void reset();

private:
    void freeBlocksLocked();

    mutable std::mutex m_mutex;
    bool m_open = false;
    bool m_heldElsewhere = false;
    HWND m_owner = nullptr;
    std::map<UINT, HGLOBAL> m_blocks;
    long m_opens = 0;
    long m_closes = 0;
};

} // namespace qvet::platform
