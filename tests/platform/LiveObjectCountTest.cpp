// The live counts of GL contexts and palettes, by which tests see that a
// caller gave back everything it made.
#include "GlTestSupport.h"

#include <vector>

namespace qvet::platformtest {
namespace {

class LiveObjectCountTest : public PlatformTest {};

TEST_F(LiveObjectCountTest, ContextsCountUntilDeletedAndTheResetClearsThem)
{
    EXPECT_EQ(qvetTestLiveGlContexts(), 0);
    GlWindow first = makeGlWindow(8, 8, 0, 0);
    HGLRC second = wglCreateContext(first.dc);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(qvetTestLiveGlContexts(), 2);
    // Deleting the current context counts it out too.
    EXPECT_TRUE(wglDeleteContext(first.context));
    EXPECT_EQ(qvetTestLiveGlContexts(), 1);
    EXPECT_FALSE(wglDeleteContext(first.context));
    EXPECT_EQ(qvetTestLiveGlContexts(), 1);
    qvetTestReset();
    EXPECT_EQ(qvetTestLiveGlContexts(), 0);
}

TEST_F(LiveObjectCountTest, PalettesCountUntilDeletedAndStockOnesNever)
{
    EXPECT_EQ(qvetTestLivePalettes(), 0);
    GetStockObject(DEFAULT_PALETTE);
    EXPECT_EQ(qvetTestLivePalettes(), 0);
    LOGPALETTE logical{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE a = CreatePalette(&logical);
    HPALETTE b = CreatePalette(&logical);
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(qvetTestLivePalettes(), 2);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_EQ(qvetTestLivePalettes(), 1);
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_EQ(qvetTestLivePalettes(), 1);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(qvetTestLivePalettes(), 0);
}

} // namespace
} // namespace qvet::platformtest
