/*
 * Checks the platform layer's clipboard: who may open it, who owns a block once it is set, and how
 * a single format can be made to fail. Tests go through the Win32 calls and then look from outside
 * with the qvetTest hooks, which read contents and open state without opening the clipboard. A
 * block's GlobalSize shows its fate, being 0 once freed.
 */
#include <cstring>
#include <string>

#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class ClipboardTest : public PlatformTest {};

HGLOBAL textBlock(const char* text)
{
    // Always 256 bytes whatever the text, so the ownership checks can compare with a fixed size.
    // The text and its terminator must fit.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 256);
    char* bytes = static_cast<char*>(GlobalLock(block));
    std::strcpy(bytes, text);
    GlobalUnlock(block);
    return block;
}

std::string clipboardText()
{
    char text[256] = {};
    // One byte less than the buffer, so the zeroed last byte ends the string.
    qvetTestClipboardData(CF_TEXT, text, sizeof text - 1);
    return text;
}

TEST_F(ClipboardTest, OpenEmptySetCloseWithoutAnOwnerWindowWorks)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
    HGLOBAL text = textBlock("hello\r\n");
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_EQ(GetClipboardData(CF_TEXT), text);
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(qvetTestClipboardData(CF_DIB, nullptr, 0), 40u);
    EXPECT_EQ(clipboardText(), "hello\r\n");
    // Reading a handle needs an open clipboard, and it was closed above.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(qvetTestClipboardOpenCount(), qvetTestClipboardCloseCount());
}

TEST_F(ClipboardTest, ClipboardOwnsWhatItIsGivenAndFreesItWhenEmptied)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL first = textBlock("first");
    SetClipboardData(CF_TEXT, first);
    HGLOBAL second = textBlock("second");
    SetClipboardData(CF_TEXT, second);
    // Setting the same format again frees the block it replaces.
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(GlobalSize(second), 256u);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalSize(second), 0u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, OneOpenerAtATime)
{
    EXPECT_FALSE(CloseClipboard());
    HGLOBAL text = textBlock("x");
    // Not open: nothing is taken, the caller keeps the block.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
    EXPECT_EQ(GlobalSize(text), 256u);
    EXPECT_FALSE(EmptyClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(qvetTestClipboardIsOpen());
    EXPECT_TRUE(CloseClipboard());

    qvetTestHoldClipboard(TRUE);
    EXPECT_FALSE(OpenClipboard(nullptr));
    qvetTestHoldClipboard(FALSE);
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    // Never accepted by the clipboard, so it is still the test's to free.
    GlobalFree(text);
}

TEST_F(ClipboardTest, AFormatCanBeMadeToFailAlone)
{
    // The part after # is the format number, and CF_DIB is 8, so text set in between still
    // succeeds.
    qvetTestFailCall("SetClipboardData#8", 0, 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, 40);
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), nullptr);
    HGLOBAL text = textBlock("<failed>");
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    // The refused block stayed with the caller, so the same handle can be offered again once the
    // one failure is used up.
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
    CloseClipboard();
}

} // namespace
} // namespace qvet::platformtest
