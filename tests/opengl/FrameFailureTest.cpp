// Frames and cursor drawings while the host, the window system or the
// driver fails: each allocation and table call refused in turn, timers the
// host does not hand out, endless GL errors, a failed swap and a failed
// invalidation. Nothing crashes, hangs or leaks, and the next frame is
// drawn whole.
#include "tests/opengl/FrameExecutionFixture.h"

#include <cmath>
#include <string>

namespace {

const Rgba kWhite{255, 255, 255, 255};

// A frame's white square from -1 to 1 at 1/16 unit a pixel in the 64 x 48
// view: columns 16 to 47 and rows 8 to 39. Pixels on its edge are left
// alone, as the rasteriser decides those.
enum class Coverage { inside, outside, edge };

Coverage squareCoverage(int x, int y)
{
    if (x >= 17 && x <= 46 && y >= 9 && y <= 38) {
        return Coverage::inside;
    }
    if (x < 15 || x > 48 || y < 7 || y > 40) {
        return Coverage::outside;
    }
    return Coverage::edge;
}

// Which host request a walk refuses.
enum class Refusal { allocation, tableCall };

const char* nameOf(Refusal refusal) { return refusal == Refusal::allocation ? "allocation" : "table call"; }

} // namespace

class FrameFailureTest : public FrameExecutionTest {
protected:
    // The square over the background everywhere in the front buffer.
    void expectWholeFrame(const Rgba& background)
    {
        const std::vector<Rgba> shown = front();
        int wrong = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Coverage c = squareCoverage(x, y);
                if (c == Coverage::edge) {
                    continue;
                }
                const Rgba& expected = c == Coverage::inside ? kWhite : background;
                if (shown[y * 64 + x] != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(0, wrong);
    }

    long calls(Refusal refusal) const
    {
        return refusal == Refusal::allocation ? host.allocationCalls() : host.tableCalls();
    }

    void refuse(Refusal refusal, long nth)
    {
        if (refusal == Refusal::allocation) {
            host.failAllocation(nth);
        } else {
            host.failTableCall(nth);
        }
    }

    void clearRefusals()
    {
        host.clearAllocationFailures();
        host.clearTableFailures();
    }

    // Two horizontal cursor lines in window pixels across the top of the
    // view, clear of the square.
    void setCrossCursor() { setWindowCursor({{4.5f, 3.5f, 60.5f, 3.5f}, {4.5f, 44.5f, 60.5f, 44.5f}}); }
};

// Every allocation and every table call a frame makes, refused in turn:
// the frame answers 0 or 1, the request is emptied, the busy flag is clear
// and nothing the request held stays; the next frame is whole.
TEST_F(FrameFailureTest, EachRefusedHostRequestOfAFrameLeavesTheNextFrameWhole)
{
    const Rgba background{30, 60, 90, 255};
    for (Refusal refusal : {Refusal::allocation, Refusal::tableCall}) {
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(nameOf(refusal)) + " " + std::to_string(nth) + " refused");
            ASSERT_LT(nth, 200) << "the walk does not end";
            const std::size_t blocks = host.liveBlockCount();
            collect(true, {CRyRect(0, 0, 64, 32), CRyRect(0, 32, 64, 48)}, {200, 0, 0, 255});
            const long before = calls(refusal);
            refuse(refusal, nth);
            const int result = Renderer::executeDrawRequest(context());
            const long made = calls(refusal) - before;
            clearRefusals();
            EXPECT_TRUE(result == 0 || result == 1) << result;
            EXPECT_EQ(0, request->getRegionCount());
            EXPECT_EQ(0, busy);
            datasets.clear();
            EXPECT_LE(host.liveBlockCount(), blocks);

            collect(true, {CRyRect(0, 0, 64, 48)}, background);
            ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
            expectWholeFrame(background);
            datasets.clear();
            EXPECT_EQ(blocks, host.liveBlockCount());
            if (made < nth) {
                break; // the frame made fewer calls: all were refused once
            }
        }
    }
}

// Every allocation and table call of a cursor drawing refused in turn: the
// drawing may leave its cursor out, but what it records as on screen is
// what it drew, so that removing the cursor afterwards leaves every byte of
// the picture as it was.
TEST_F(FrameFailureTest, EachRefusedHostRequestOfACursorDrawingLeavesNoTraceOnceRemoved)
{
    const Rgba background{40, 80, 120, 255};
    collect(true, {CRyRect(0, 0, 64, 48)}, background);
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    const std::vector<Rgba> picture = front();
    const CRyRect view(0, 0, 64, 48);

    setCrossCursor();
    ASSERT_EQ(0, Renderer::drawCursor(context(), &view));
    const std::vector<Rgba> withCursor = front();
    ASSERT_NE(picture[3 * 64 + 32], withCursor[3 * 64 + 32]);
    *cursor = CursorState(host.services());
    ASSERT_EQ(0, Renderer::drawCursor(context(), &view));
    ASSERT_EQ(picture, front());

    for (Refusal refusal : {Refusal::allocation, Refusal::tableCall}) {
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(nameOf(refusal)) + " " + std::to_string(nth) + " refused");
            ASSERT_LT(nth, 200) << "the walk does not end";
            setCrossCursor();
            const long before = calls(refusal);
            refuse(refusal, nth);
            const int result = Renderer::drawCursor(context(), &view);
            const long made = calls(refusal) - before;
            clearRefusals();
            EXPECT_TRUE(result == 0 || result == 1) << result;
            EXPECT_EQ(0, busy);

            *cursor = CursorState(host.services());
            ASSERT_EQ(0, Renderer::drawCursor(context(), &view));
            EXPECT_EQ(picture, front());
            if (made < nth) {
                break;
            }
        }
    }

    setCrossCursor();
    ASSERT_EQ(0, Renderer::drawCursor(context(), &view));
    EXPECT_EQ(withCursor, front());
}

// A host that hands out no timer, for each timer of a frame in turn and
// then for all of them: the frame is drawn the same and counted the same,
// only not measured; the times stay finite and not negative.
TEST_F(FrameFailureTest, TimersTheHostDoesNotGiveAreNotMeasuredAndTheFrameIsTheSame)
{
    const Rgba background{10, 20, 30, 255};
    auto frame = [&](IRyCRTTimer* collectionTimer) {
        collect(true, {CRyRect(0, 0, 64, 48)}, background);
        statistics = {};
        host.services()->getTime(&statistics.requestBegun);
        Renderer::Context c = context();
        c.collectionTimer = collectionTimer;
        const int result = Renderer::executeDrawRequest(c);
        datasets.clear();
        return result;
    };
    auto expectSaneStatistics = [&] {
        EXPECT_EQ(1, statistics.objectsDrawn);
        EXPECT_EQ(2, statistics.trianglesDrawn);
        EXPECT_EQ(0, statistics.linesDrawn);
        for (double time : {statistics.lineTime, statistics.triangleTime, statistics.setupTime,
                            statistics.meshTime, statistics.edgeListTime, statistics.materialTime}) {
            EXPECT_TRUE(std::isfinite(time) && time >= 0.0 && time < 60.0) << time;
        }
    };

    for (long nth = 1;; ++nth) {
        SCOPED_TRACE("timer " + std::to_string(nth) + " refused");
        ASSERT_LT(nth, 50) << "the walk does not end";
        const long before = host.timerCalls();
        host.failTimer(nth);
        ASSERT_EQ(0, frame(collection));
        const long made = host.timerCalls() - before;
        host.clearTimerFailures();
        expectWholeFrame(background);
        expectSaneStatistics();
        if (made < nth) {
            break;
        }
    }

    // No timer at all, the collection's included: the drawing times are
    // not scaled and all stay 0.
    host.failTimer(1, true);
    ASSERT_EQ(0, frame(nullptr));
    host.clearTimerFailures();
    expectWholeFrame(background);
    expectSaneStatistics();
    for (double time : {statistics.lineTime, statistics.triangleTime, statistics.setupTime, statistics.meshTime,
                        statistics.edgeListTime, statistics.materialTime}) {
        EXPECT_EQ(0.0, time);
    }
    EXPECT_EQ(0u, host.errors().size());
}

// A driver that reports an error on every glGetError: the drains give up,
// the frame and the cursor are drawn whole, and nothing is reported (GL
// errors are only dropped). A few pending errors are simply drained.
TEST_F(FrameFailureTest, EndlessGlErrorsNeitherHangNorSpoilAFrame)
{
    const Rgba background{0, 90, 45, 255};
    host.clearErrors();
    host.clearPrinted();
    qvetTestInjectGlErrors(GL_OUT_OF_MEMORY, -1);
    collect(true, {CRyRect(0, 0, 64, 24), CRyRect(0, 24, 64, 48)}, background);
    const int result = Renderer::executeDrawRequest(context());
    const long queries = qvetTestGlErrorQueries();
    setCrossCursor();
    const CRyRect view(0, 0, 64, 48);
    const int cursorResult = Renderer::drawCursor(context(), &view);
    *cursor = CursorState(host.services());
    const int removal = Renderer::drawCursor(context(), &view);
    qvetTestInjectGlErrors(GL_NO_ERROR, 0);
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, cursorResult);
    EXPECT_EQ(0, removal);
    // A bounded number of queries per drain, and only a few drains a
    // region layer.
    EXPECT_GT(queries, 0);
    EXPECT_LT(queries, 1000);
    expectWholeFrame(background);
    EXPECT_EQ(0u, host.errors().size());
    EXPECT_EQ(0u, host.printed().size());

    qvetTestInjectGlErrors(GL_INVALID_ENUM, 3);
    collect(true, {CRyRect(0, 0, 64, 48)}, {5, 5, 5, 255});
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    expectWholeFrame({5, 5, 5, 255});
    // The three and the driver's "no error" that ended the drain.
    EXPECT_LE(4, qvetTestGlErrorQueries());
    EXPECT_EQ(0u, host.errors().size());
}

// A swap the window system refuses: said and reported, the frame counts as
// drawn and the front buffer keeps the last picture; the next frame shows.
TEST_F(FrameFailureTest, AFailedSwapKeepsTheLastPictureUntilTheNextFrame)
{
    const Rgba first{20, 20, 160, 255};
    const Rgba second{160, 20, 20, 255};
    collect(true, {CRyRect(0, 0, 64, 48)}, first);
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    const std::vector<Rgba> shown = front();

    host.clearPrinted();
    host.clearErrors();
    collect(true, {CRyRect(0, 0, 64, 48)}, second);
    qvetTestFailCall("SwapBuffers", 0, 1);
    EXPECT_EQ(0, Renderer::executeDrawRequest(context()));
    qvetTestClearFailures();
    EXPECT_EQ(std::vector<std::string>{"SwapBuffers() failed\n"}, host.printed());
    EXPECT_LE(1u, host.errors().size());
    EXPECT_EQ(0, request->getRegionCount());
    EXPECT_EQ(0, busy);
    EXPECT_EQ(shown, front());

    collect(true, {CRyRect(0, 0, 64, 48)}, second);
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    expectWholeFrame(second);
}

// The extra invalidation of a frame that started coarse, refused: said,
// and the frame is whole all the same; the state is clear afterwards, so
// the next frame asks for nothing more.
TEST_F(FrameFailureTest, AFailedInvalidationIsSaidAndTheFrameDrawnWhole)
{
    const Rgba background{70, 70, 0, 255};
    ValidateRect(window, nullptr);
    preempted = 1;
    collect(true, {CRyRect(0, 0, 64, 48)}, background);
    request->setPreemptible(true);
    host.clearPrinted();
    qvetTestClearCallLog();
    qvetTestFailCall("InvalidateRect", 0, 1);
    EXPECT_EQ(0, Renderer::executeDrawRequest(context()));
    qvetTestClearFailures();
    EXPECT_EQ(1, qvetTestCallCount("InvalidateRect"));
    EXPECT_EQ(std::vector<std::string>{"PreEmpt -> invalidate failed\n"}, host.printed());
    EXPECT_EQ(0, preempted);
    EXPECT_EQ(0, busy);
    expectWholeFrame(background);

    collect(true, {CRyRect(0, 0, 64, 48)}, background);
    request->setPreemptible(true);
    qvetTestClearCallLog();
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    EXPECT_EQ(0, qvetTestCallCount("InvalidateRect"));
    expectWholeFrame(background);
}
