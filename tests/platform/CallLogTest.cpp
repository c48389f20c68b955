// The call log as tests read it: the text of each call with its result, the
// counts per function, and the most recent 65536 calls kept in order.
#include "PlatformTestSupport.h"

#include <string>

namespace qvet::platformtest {
namespace {

class CallLogTest : public PlatformTest {};

// Each kind of argument and result in its text: hex, handles and NULL,
// rectangles, quoted strings (a long one whole), integer atoms, negative
// numbers.
TEST_F(CallLogTest, CallsAreLoggedWithTheirArgumentsAndResults)
{
    HWND window = createPopup(40, 30);
    const RECT area{1, -2, 30, 40};
    const std::string longName(300, 'n');
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = longName.c_str();
    qvetTestSetKeyState(VK_LSHIFT, TRUE);
    qvetTestClearCallLog();

    InvalidateRect(window, &area, TRUE);
    InvalidateRect(nullptr, nullptr, FALSE);
    const ATOM atom = RegisterClassExA(&windowClass);
    UnregisterClassA(MAKEINTATOM(atom), nullptr);
    PostMessageA(window, WM_USER + 1, 7, -3);
    const SHORT shift = GetKeyState(VK_LSHIFT);

    char handle[32];
    std::snprintf(handle, sizeof handle, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    const std::string h = handle;
    EXPECT_EQ(qvetTestCallLog(), (std::vector<std::string>{
                                     "InvalidateRect(" + h + ", {1, -2, 30, 40}, 1) = 1",
                                     "InvalidateRect(NULL, NULL, 0) = 1",
                                     "RegisterClassExA(\"" + longName + "\") = " + std::to_string(atom),
                                     "UnregisterClassA(#" + std::to_string(atom) + ", NULL) = 1",
                                     "PostMessageA(" + h + ", 0x401, 7, -3) = 1",
                                     "GetKeyState(0xa0) = " + std::to_string(shift),
                                 }));
    EXPECT_LT(shift, 0);
    EXPECT_EQ(2, qvetTestCallCount("InvalidateRect"));
    EXPECT_EQ(0, qvetTestCallCount("DestroyWindow"));
}

// Past 65536 calls the oldest are dropped, in order, while the counts stay
// whole and results still reach the newest entries; a cleared log starts
// empty and logs on.
TEST_F(CallLogTest, OnlyTheNewestCallsAreKept)
{
    const size_t kept = 65536;
    qvetTestClearCallLog();
    const int calls = static_cast<int>(kept) + 300;
    for (int i = 0; i < calls; ++i) {
        GetKeyState(i % 256);
    }
    ASSERT_EQ(kept, qvetTestCallLogLength());
    EXPECT_EQ(calls, qvetTestCallCount("GetKeyState"));
    auto text = [](int call) {
        char expected[48];
        std::snprintf(expected, sizeof expected, "GetKeyState(0x%x) = 0", call % 256);
        return std::string(expected);
    };
    const std::vector<std::string> log = qvetTestCallLog();
    EXPECT_EQ(text(300), log.front()) << "the first 300 calls are gone";
    EXPECT_EQ(text(calls - 1), log.back());
    EXPECT_EQ(text(12345 + 300), log[12345]);

    qvetTestClearCallLog();
    EXPECT_EQ(0u, qvetTestCallLogLength());
    EXPECT_EQ(0, qvetTestCallCount("GetKeyState"));
    GetKeyState(0x41);
    EXPECT_EQ((std::vector<std::string>{"GetKeyState(0x41) = 0"}), qvetTestCallLog());
    EXPECT_EQ(1, qvetTestCallCount("GetKeyState"));
}

} // namespace
} // namespace qvet::platformtest
