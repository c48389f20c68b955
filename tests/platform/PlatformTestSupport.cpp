/*
 * Gives the platform tests windows whose procedure writes down each message it receives. Windows
 * made by createPopup use a class from recordingClass, so their messages reach recordingProcedure,
 * which records them, offers them to the hook and otherwise passes them to DefWindowProcA. The
 * list and the hook are shared by the whole process, and clearRecording resets both.
 */
#include "PlatformTestSupport.h"

#include <map>

namespace qvet::platformtest {

namespace {

MessageHook g_hook = nullptr;

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the hook runs, so swallowed messages appear too, and messages sent during
    // handling follow the one that caused them.
    recordedMessages().push_back(RecordedMessage{window, message, wParam, lParam});
    if (g_hook != nullptr) {
        bool handled = false;
        const LRESULT result = g_hook(window, message, wParam, lParam, &handled);
        if (handled) {
            return result;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

std::vector<RecordedMessage>& recordedMessages()
{
    static std::vector<RecordedMessage> messages;
    return messages;
}

std::vector<UINT> recordedMessageNumbers()
{
    std::vector<UINT> numbers;
    for (const RecordedMessage& message : recordedMessages()) {
        numbers.push_back(message.message);
    }
    return numbers;
}

void clearRecording()
{
    recordedMessages().clear();
    g_hook = nullptr;
}

void setMessageHook(MessageHook hook)
{
    g_hook = hook;
}

const char* recordingClass(UINT style)
{
    // Map entries do not move when others are added, so the returned pointers stay valid. Style 8
    // gives the name PlatformTestRecorder8.
    static std::map<UINT, std::string> names;
    auto found = names.find(style);
    if (found != names.end()) {
        return found->second.c_str();
    }
    std::string name = "PlatformTestRecorder" + std::to_string(style);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.lpszClassName = name.c_str();
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    return names.emplace(style, name).first->second.c_str();
}

HWND createPopup(int width, int height, UINT classStyle, LPVOID createParam)
{
    HWND window = CreateWindowExA(0, recordingClass(classStyle), "test", WS_POPUP, 0, 0, width, height, nullptr,
        nullptr, nullptr, createParam);
    EXPECT_NE(window, nullptr);
    return window;
}

std::vector<RECT> updateRects(HWND window)
{
    // The first call asks for the count and the second fills the vector; a count of zero or less
    // gives an empty result.
    const int count = qvetTestUpdateRegionRects(window, nullptr, 0);
    std::vector<RECT> rects(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0) {
        qvetTestUpdateRegionRects(window, rects.data(), count);
    }
    return rects;
}

std::string toString(const RECT& rect)
{
    return "{" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
        ", " + std::to_string(rect.bottom) + "}";
}

} // namespace qvet::platformtest
