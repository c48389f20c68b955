/*
 * Implements the Win32 file calls on POSIX descriptors. CreateFileA opens a descriptor and files
 * it in a process-wide table under a new handle; reading, writing and sizing look it up there, and
 * CloseHandle takes it out and closes it. Failures are reported through SetLastError, with errno
 * values translated by errorFromErrno where a system call gave one.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/core/ApiCall.h"
#include "platform/core/HandleTable.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {

// Open files by handle. Handles come from the layer's counter, so a file
// handle is never mistaken for another kind and never reused.
struct FileTable {
    // Guards descriptors, and is held only for the map access: open, read, write and close run
    // without it, so a slow transfer does not block other files.
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, int> descriptors;

    // Answers -1 for an unknown handle, which open never returns for a file it opened, so callers
    // test for a negative value.
    int find(HANDLE handle)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = descriptors.find(handleValue(handle));
        return found == descriptors.end() ? -1 : found->second;
    }
};

FileTable& files()
{
    static FileTable* table = new FileTable;
    return *table;
}

// Codes without a case of their own, such as EMFILE, come out as ERROR_INVALID_PARAMETER.
DWORD errorFromErrno(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

extern "C" {

// Share mode, security attributes, flags and the template handle go to ApiCall only; they have no
// effect on how the file is opened.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
    LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
    HANDLE hTemplateFile)
{
    ApiCall call("CreateFileA", lpFileName, hex(dwDesiredAccess), hex(dwShareMode), lpSecurityAttributes,
        dwCreationDisposition, hex(dwFlagsAndAttributes), hTemplateFile);
    if (call.injectedFailure()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return call.result(INVALID_HANDLE_VALUE);
    }
    if (lpFileName == nullptr || lpFileName[0] == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return call.result(INVALID_HANDLE_VALUE);
    }
    const bool reading = (dwDesiredAccess & GENERIC_READ) != 0;
    const bool writing = (dwDesiredAccess & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC;
    // With neither access bit set the file is opened read-only, since POSIX has no open mode
    // without access that fits here.
    flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    // GENERIC_WRITE with CREATE_ALWAYS, for example, ends up as O_WRONLY | O_CREAT | O_TRUNC.
    // O_EXCL makes CREATE_NEW fail on an existing file, which is reported as ERROR_FILE_EXISTS.
    switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return call.result(INVALID_HANDLE_VALUE);
    }
    // Windows separators become POSIX ones, so data\a.bin opens data/a.bin. Letter case is kept as
    // given.
    std::string path(lpFileName);
    std::replace(path.begin(), path.end(), '\\', '/');
    const int descriptor = open(path.c_str(), flags, 0666);
    if (descriptor < 0) {
        SetLastError(errorFromErrno(errno));
        return call.result(INVALID_HANDLE_VALUE);
    }
    struct stat status{};
    // A read-only open succeeds on a directory, so directories are turned away here, with the same
    // error that EISDIR gives for a writing open.
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return call.result(INVALID_HANDLE_VALUE);
    }
    const std::uintptr_t handle = allocateHandleValue();
    {
        FileTable& table = files();
        std::lock_guard<std::mutex> lock(table.mutex);
        table.descriptors.emplace(handle, descriptor);
    }
    SetLastError(ERROR_SUCCESS);
    return call.result(reinterpret_cast<HANDLE>(handle));
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
    LPOVERLAPPED lpOverlapped)
{
    ApiCall call("ReadFile", hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped);
    // Cleared before the first check, so every failure below leaves a defined count.
    if (lpNumberOfBytesRead != nullptr) {
        *lpNumberOfBytesRead = 0;
    }
    if (call.injectedFailure()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return call.result(FALSE);
    }
    const int descriptor = files().find(hFile);
    // Overlapped requests are refused, and a null buffer is accepted only for zero bytes. When
    // several things are wrong, the bad handle decides the error code.
    if (descriptor < 0 || lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0)) {
        SetLastError(descriptor < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return call.result(FALSE);
    }
    DWORD wanted = nNumberOfBytesToRead;
    // A test may ask for a read that stops halfway, as a truncated file would.
    if (call.injectedFailure("ReadFile", "short")) {
        // A request for 100 bytes then reads at most 50 and still returns TRUE, so the count is
        // the caller's only sign of it.
        wanted /= 2;
    }
    auto* bytes = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    // read may deliver less than asked, so it is repeated until the request is met or the file
    // ends. With 10 bytes left and 64 wanted, the first pass gets 10, the second gets 0, and the
    // call returns TRUE with a count of 10.
    while (done < wanted) {
        const ssize_t got = read(descriptor, bytes + done, wanted - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes transferred before the error are still reported, although the call fails.
            SetLastError(errorFromErrno(errno));
            if (lpNumberOfBytesRead != nullptr) {
                *lpNumberOfBytesRead = done;
            }
            return call.result(FALSE);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<DWORD>(got);
    }
    if (lpNumberOfBytesRead != nullptr) {
        *lpNumberOfBytesRead = done;
    }
    return call.result(TRUE);
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
    LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    ApiCall call("WriteFile", hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped);
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = 0;
    }
    if (call.injectedFailure()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return call.result(FALSE);
    }
    const int descriptor = files().find(hFile);
    if (descriptor < 0 || lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)) {
        SetLastError(descriptor < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return call.result(FALSE);
    }
    const auto* bytes = static_cast<const char*>(lpBuffer);
    DWORD done = 0;
    // As in ReadFile, partial transfers continue at the next byte and a signal (EINTR) only
    // repeats the attempt.
    while (done < nNumberOfBytesToWrite) {
        const ssize_t put = write(descriptor, bytes + done, nNumberOfBytesToWrite - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetLastError(errorFromErrno(errno));
            if (lpNumberOfBytesWritten != nullptr) {
                *lpNumberOfBytesWritten = done;
            }
            return call.result(FALSE);
        }
        done += static_cast<DWORD>(put);
    }
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = done;
    }
    return call.result(TRUE);
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    const int descriptor = files().find(hFile);
    struct stat status{};
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    // The size is split into two 32-bit halves: 5 GiB is 0x140000000, giving 1 in the high part
    // and 0x40000000 as the result. With a null lpFileSizeHigh the high part is dropped.
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (lpFileSizeHigh != nullptr) {
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    return static_cast<DWORD>(size & 0xffffffffu);
}

// Closes file handles from this table only; other values fail with ERROR_INVALID_HANDLE. An
// injected failure returns before the lookup, so the file stays open.
BOOL WINAPI CloseHandle(HANDLE hObject)
{
    ApiCall call("CloseHandle", hObject);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    // The entry is removed under the lock before the descriptor is closed. A second CloseHandle on
    // the same handle thus finds nothing and cannot close a descriptor number that the system has
    // since given to another file.
    int descriptor = -1;
    {
        FileTable& table = files();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto found = table.descriptors.find(handleValue(hObject));
        if (found != table.descriptors.end()) {
            descriptor = found->second;
            table.descriptors.erase(found);
        }
    }
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    close(descriptor);
    return call.result(TRUE);
}

}
