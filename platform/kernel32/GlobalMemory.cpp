/*
 * Serves the Windows global memory calls from one process-wide table that maps handle values to
 * byte vectors. Each call takes the heap mutex before it looks a block up, and keeps it until it
 * returns. A fixed block with bytes is keyed by the address of those bytes. Other blocks get a
 * value from allocateHandleValue, so their storage can move while the handle stays the same.
 * GlobalLock and GlobalUnlock keep the count that GlobalReAlloc consults before it moves a block.
 */
#include "platform/kernel32/GlobalMemory.h"

#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/ApiCall.h"
#include "platform/core/HandleTable.h"

namespace qvet::platform {

namespace {

struct GlobalBlock {
    UINT flags = 0;
    bool fixed = false;
    // Counts GlobalLock calls on movable blocks only; a fixed block stays at 0.
    int locks = 0;
    std::vector<std::uint8_t> bytes;
    // Storage a locked block moved out of: kept until the block is freed so
    // that a pointer from before the move never points at freed memory.
    std::vector<std::vector<std::uint8_t>> movedFrom;
};

struct GlobalHeap {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::unique_ptr<GlobalBlock>> blocks;

    // The caller must hold the mutex, and the pointer is good only until the block is erased.
    // Inserting other blocks does not disturb it, because the map owns each block through a
    // unique_ptr.
    GlobalBlock* find(HGLOBAL handle)
    {
        auto found = blocks.find(handleValue(handle));
        return found == blocks.end() ? nullptr : found->second.get();
    }
};

// The heap is created on first use and not deleted, so calls made from static destructors at exit
// still find it.
GlobalHeap& heap()
{
    static GlobalHeap* made = new GlobalHeap;
    return *made;
}

} // namespace

// The mutex is released on return, so the pointer holds only until the block is freed or
// reallocated. size must not be null, as it is written on both paths.
const std::uint8_t* globalBlockBytes(HGLOBAL handle, std::size_t* size)
{
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    GlobalBlock* block = globals.find(handle);
    if (block == nullptr) {
        *size = 0;
        return nullptr;
    }
    *size = block->bytes.size();
    return block->bytes.data();
}

bool isGlobalBlock(HGLOBAL handle)
{
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    return globals.find(handle) != nullptr;
}

} // namespace qvet::platform

using namespace qvet::platform;

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    ApiCall call("GlobalAlloc", hex(uFlags), dwBytes);
    if (call.injectedFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return call.result<HGLOBAL>(nullptr);
    }
    auto block = std::make_unique<GlobalBlock>();
    block->flags = uFlags;
    // GMEM_FIXED is zero, so a fixed block can be recognised only by the absence of GMEM_MOVEABLE.
    block->fixed = (uFlags & GMEM_MOVEABLE) == 0;
    try {
        // resize fills the new bytes with zeros, whether or not GMEM_ZEROINIT was passed.
        block->bytes.resize(dwBytes);
    } catch (const std::exception&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return call.result<HGLOBAL>(nullptr);
    }
    // A fixed block's handle is its memory, as on Windows.
    const std::uintptr_t handle = block->fixed && dwBytes > 0
        ? reinterpret_cast<std::uintptr_t>(block->bytes.data())
        : allocateHandleValue();
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    // Moving the unique_ptr leaves the vector's storage in place, so an address taken as the
    // handle above still matches.
    globals.blocks.emplace(handle, std::move(block));
    return call.result(reinterpret_cast<HGLOBAL>(handle));
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    ApiCall call("GlobalReAlloc", hMem, dwBytes, hex(uFlags));
    if (call.injectedFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return call.result<HGLOBAL>(nullptr);
    }
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    GlobalBlock* block = globals.find(hMem);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result<HGLOBAL>(nullptr);
    }
    // With GMEM_MODIFY the size argument is ignored and the bytes are left alone.
    if (uFlags & GMEM_MODIFY) {
        block->flags = (block->flags & ~static_cast<UINT>(GMEM_MOVEABLE)) | (uFlags & GMEM_MOVEABLE);
        return call.result(hMem);
    }
    // Capacity decides, not size. A 100-byte block shrunk to 40 keeps room for at least 100, so
    // growing it to 80 stays in place.
    const bool mustMove = dwBytes > block->bytes.capacity();
    // An unlocked movable block may move freely; a fixed or locked one moves only if this call
    // passes GMEM_MOVEABLE.
    const bool mayMove = block->locks == 0 ? !block->fixed || (uFlags & GMEM_MOVEABLE) : (uFlags & GMEM_MOVEABLE);
    if (mustMove && !mayMove) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return call.result<HGLOBAL>(nullptr);
    }
    std::vector<std::uint8_t> grown;
    try {
        if (mustMove) {
            // The larger copy is built in a separate vector, so a failed allocation leaves the
            // block untouched. Reserving first means that assign and resize need no further
            // allocation.
            grown.reserve(dwBytes);
            grown.assign(block->bytes.begin(), block->bytes.end());
            grown.resize(dwBytes);
        } else {
            block->bytes.resize(dwBytes);
        }
    } catch (const std::exception&) {
        // The block stays as it was.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return call.result<HGLOBAL>(nullptr);
    }
    if (!mustMove) {
        return call.result(hMem);
    }
    if (block->locks > 0) {
        block->movedFrom.push_back(std::move(block->bytes));
    }
    block->bytes = std::move(grown);
    if (!block->fixed) {
        return call.result(hMem);
    }
    // A fixed block's handle is its address, which has changed.
    std::unique_ptr<GlobalBlock> moved = std::move(globals.blocks[handleValue(hMem)]);
    // The old entry now holds a null pointer and must go, or GlobalFree would still accept the old
    // handle.
    globals.blocks.erase(handleValue(hMem));
    const auto handle = reinterpret_cast<std::uintptr_t>(moved->bytes.data());
    globals.blocks.emplace(handle, std::move(moved));
    return call.result(reinterpret_cast<HGLOBAL>(handle));
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem)
{
    ApiCall call("GlobalLock", hMem);
    if (call.injectedFailure()) {
        return call.result<LPVOID>(nullptr);
    }
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    GlobalBlock* block = globals.find(hMem);
    // A block of zero bytes has no address to hand out, so locking it fails with a different error
    // from an unknown handle.
    if (block == nullptr || block->bytes.empty()) {
        SetLastError(block == nullptr ? ERROR_INVALID_HANDLE : ERROR_NOT_ENOUGH_MEMORY);
        return call.result<LPVOID>(nullptr);
    }
    if (!block->fixed) {
        ++block->locks;
    }
    return call.result<LPVOID>(block->bytes.data());
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem)
{
    ApiCall call("GlobalUnlock", hMem);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    GlobalBlock* block = globals.find(hMem);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return call.result(FALSE);
    }
    --block->locks;
    // FALSE means both failure and the last unlock, so the error code tells them apart. After two
    // locks, the first unlock returns TRUE, the second FALSE with ERROR_SUCCESS, and a third FALSE
    // with ERROR_NOT_LOCKED.
    SetLastError(ERROR_SUCCESS);
    return call.result(block->locks > 0 ? TRUE : FALSE);
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem)
{
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    GlobalBlock* block = globals.find(hMem);
    return block == nullptr ? 0 : block->bytes.size();
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem)
{
    ApiCall call("GlobalFree", hMem);
    if (call.injectedFailure()) {
        return call.result(hMem);
    }
    GlobalHeap& globals = heap();
    std::lock_guard<std::mutex> lock(globals.mutex);
    // Erasing destroys the block together with any storage kept in movedFrom, whatever its lock
    // count. Success returns null and failure returns the handle.
    if (globals.blocks.erase(handleValue(hMem)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(hMem);
    }
    return call.result<HGLOBAL>(nullptr);
}

}
