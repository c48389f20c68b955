/*
 * Checks the kernel services of the platform layer: files, movable memory, module loading, the
 * debugger flag and the clock. The fixture gives each test a fresh temporary directory and deletes
 * the files whose names were handed out, while the other tests work on platform state that they
 * switch themselves. Many checks build on the line before, such as lock counts, the position in a
 * file or the moving clock, so their order cannot be changed freely.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class Kernel32Test : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // A writable array, because mkdtemp replaces the six X characters in place with the name
        // it has chosen.
        char pattern[] = "/tmp/qvet-platform-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }

    void TearDown() override
    {
        // The files go first, since rmdir removes only an empty directory. Removing a name that
        // was never created fails without harm.
        for (const std::string& file : files) {
            std::remove(file.c_str());
        }
        rmdir(directory.c_str());
        PlatformTest::TearDown();
    }

    // Creates nothing; it notes the name for deletion in TearDown. Files opened under names built
    // by hand would keep the directory from being removed.
    std::string path(const std::string& name)
    {
        files.push_back(directory + "/" + name);
        return files.back();
    }

    std::string directory;
    std::vector<std::string> files;
};

HANDLE openForWriting(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
        nullptr);
}

HANDLE openForReading(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
        nullptr);
}

TEST_F(Kernel32Test, FilesReadBackWhatWasWrittenWithShortReadsAtTheEnd)
{
    const std::string file = path("data.bin");
    HANDLE writing = openForWriting(file);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(writing, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    EXPECT_TRUE(CloseHandle(writing));
    // A closed handle is no longer known, so closing it twice is reported.
    EXPECT_FALSE(CloseHandle(writing));

    HANDLE reading = openForReading(file);
    ASSERT_NE(reading, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(reading, nullptr), 10u);
    char buffer[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(reading, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 4u);
    // Asks for 16 bytes with 6 left of the 10 and gets those 6. The next read succeeds with a
    // count of 0, which is how the end of the file is told apart from an error.
    EXPECT_TRUE(ReadFile(reading, buffer, 16, &read, nullptr));
    EXPECT_EQ(read, 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_TRUE(ReadFile(reading, buffer, 16, &read, nullptr));
    EXPECT_EQ(read, 0u);
    CloseHandle(reading);

    // CREATE_ALWAYS empties an existing file; backslashes separate too.
    std::string backslashed = file;
    // The character at this index is the slash between directory and name, so the path leads to
    // the same file, already noted for deletion.
    backslashed[directory.size()] = '\\';
    HANDLE again = openForWriting(backslashed);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(again, nullptr), 0u);
    CloseHandle(again);
}

TEST_F(Kernel32Test, FailedOpensAnswerTheInvalidHandleValueNotNull)
{
    // Clears the old code, so the one checked below must come from the failed open.
    SetLastError(0);
    EXPECT_EQ(openForReading(path("missing")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(openForReading(directory), INVALID_HANDLE_VALUE);
    EXPECT_EQ(openForWriting(directory + "/no/such/dir/file"), INVALID_HANDLE_VALUE);
    // Starts at 5 to show that a failed read sets the count to zero.
    DWORD read = 5;
    char byte = 0;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &read, nullptr));
    EXPECT_EQ(read, 0u);
}

TEST_F(Kernel32Test, MovableGlobalMemoryLocksGrowsAndFrees)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 40u);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(bytes[i], 0);
    }
    std::memset(bytes, 0xAB, 40);
    // A second lock gives the same address and raises the lock count to 2. The first unlock
    // answers TRUE, as one lock remains; the second answers FALSE with ERROR_SUCCESS, meaning that
    // the block is now free of locks.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(block));

    // The block is unlocked here, so its memory may move while the handle stays the same. That is
    // why the address is fetched again by a new lock.
    HGLOBAL grown = GlobalReAlloc(block, 4000, GMEM_ZEROINIT);
    ASSERT_EQ(grown, block);
    EXPECT_EQ(GlobalSize(block), 4000u);
    bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    // Byte 39 is the last of the old contents and byte 40 the first of the added ones, which
    // GMEM_ZEROINIT clears.
    EXPECT_EQ(bytes[39], 0xAB);
    EXPECT_EQ(bytes[40], 0);
    // Locked and without GMEM_MOVEABLE the block cannot move to grow.
    EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
    EXPECT_EQ(GlobalSize(block), 4000u);
    GlobalUnlock(block);

    EXPECT_EQ(GlobalFree(block), nullptr);
    // GlobalFree answers null for success and hands the handle back on failure, so the second call
    // shows that the block is already gone.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(block), nullptr);

    // A fixed block's handle is its memory.
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST_F(Kernel32Test, ModulesLoadUnderTheirWindowsStyleNamesAndStayLoaded)
{
    const std::string moduleDirectory = QVET_TEST_MODULE_DIRECTORY;
    qvetTestSetModuleDirectory(moduleDirectory.c_str());
    HMODULE bare = LoadLibraryExA("qvettestmodule", nullptr, 0);
    ASSERT_NE(bare, nullptr);
    const std::string dllName = moduleDirectory + "/libqvettestmodule.DLL";
    // A full path with an upper-case ending leads to the same module as the bare name, and so to
    // the same handle.
    EXPECT_EQ(LoadLibraryExA(dllName.c_str(), nullptr, 0), bare);
    auto answer = procAs<int (*)()>(GetProcAddress(bare, "qvetTestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(bare, "initializeRy3dLibraryExtension"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    EXPECT_EQ(LoadLibraryExA("no-such-module", nullptr, 0), nullptr);
    char message[256] = {};
    EXPECT_GT(qvetTestLastModuleError(message, sizeof message), 0u);
    EXPECT_NE(std::strstr(message, "no-such-module"), nullptr);
    // Two loads succeeded and one failed, and the log holds all three.
    EXPECT_EQ(qvetTestCallLog("LoadLibraryExA").size(), 3u);
}

TEST_F(Kernel32Test, DebuggerIsAbsentUnlessATestSaysOtherwiseAndBreaksAreCounted)
{
    EXPECT_FALSE(IsDebuggerPresent());
    qvetTestSetDebuggerPresent(TRUE);
    EXPECT_TRUE(IsDebuggerPresent());
    // The count is compared with its earlier value, so the test does not depend on where it
    // starts.
    const long before = qvetTestDebugBreakCount();
    DebugBreak();
    EXPECT_EQ(qvetTestDebugBreakCount(), before + 1);
    qvetTestReset();
    EXPECT_FALSE(IsDebuggerPresent());
}

TEST_F(Kernel32Test, TickCountFollowsTheVirtualClockAndSleepMovesIt)
{
    qvetTestUseVirtualClock(TRUE);
    const DWORD start = GetTickCount();
    EXPECT_EQ(GetTickCount(), start);
    qvetTestAdvanceClockMs(250);
    EXPECT_EQ(GetTickCount(), start + 250);
    // On the virtual clock Sleep moves the time instead of waiting: 250 + 40 = 290.
    Sleep(40);
    EXPECT_EQ(GetTickCount(), start + 290);
    // Back on real time the clock goes on from where it was.
    const long long virtualNow = qvetTestClockNanoseconds();
    qvetTestUseVirtualClock(FALSE);
    EXPECT_GE(qvetTestClockNanoseconds(), virtualNow);
}

} // namespace
} // namespace qvet::platformtest
