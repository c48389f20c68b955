#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/windows_api.h"

namespace qvet::platformtest {

void clearRecording();

// Every test starts from and leaves behind a layer in its initial state.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvetTestReset();
        clearRecording();
    }
    void TearDown() override
    {
        qvetTestReset();
        clearRecording();
    }
};

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages that reached windows of the recording classes, oldest first.
std::vector<RecordedMessage>& recordedMessages();
// Only the message numbers, for order checks.
std::vector<UINT> recordedMessageNumbers();
// Lets a test act inside the recording window procedure.
using MessageHook = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
void setMessageHook(MessageHook hook);

// A class whose procedure records every message and then passes it to
// DefWindowProcA; registered once per style for the whole process.
const char* recordingClass(UINT style = 0);

HWND createPopup(int width, int height, UINT classStyle = 0, LPVOID createParam = nullptr);

std::vector<RECT> updateRects(HWND window);

std::string toString(const RECT& rect);

} // namespace qvet::platformtest

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& rect)
{
    return out << qvet::platformtest::toString(rect);
}
