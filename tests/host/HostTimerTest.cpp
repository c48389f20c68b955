/*
 * Checks how the host's timers add up elapsed seconds, against a clock the tests move by hand. The
 * fixture's clock returns a counter in nanoseconds, so a test starts the timer, raises the
 * counter, stops the timer and compares the reading. The last test builds its own host and makes
 * createTimer refuse chosen calls.
 */
#include "tests/support/HostTest.h"

namespace {

class HostTimerTest : public HostTest {
protected:
    void SetUp() override { host.setClock([this] { return now; }); }
    void TearDown() override
    {
        timer->release();
        EXPECT_EQ(host.liveTimers(), 0u);
        HostTest::TearDown();
    }

    std::int64_t now = 0;
    // Created while the fixture is constructed, before SetUp installs the clock, so the timer must
    // read whichever clock the host holds at start and stop.
    IRyCRTTimer* timer = host.services()->createTimer();
};

TEST_F(HostTimerTest, AddsUpStartStopStretches)
{
    timer->reset();
    timer->start();
    now += 250'000'000;
    timer->stop();
    EXPECT_DOUBLE_EQ(timer->elapsed(), 0.25);
    now += 10'000'000'000;  // not measured: the timer is stopped
    timer->start();
    now += 500'000'000;
    timer->stop();
    // 0.25 s from the first stretch plus 0.5 s from the second; the 10 s between them stay out.
    EXPECT_DOUBLE_EQ(timer->elapsed(), 0.75);
    timer->reset();
    EXPECT_DOUBLE_EQ(timer->elapsed(), 0.0);
}

TEST_F(HostTimerTest, RunningStretchCountsOnlyOnceStopped)
{
    timer->reset();
    timer->start();
    now += 1'000'000'000;
    EXPECT_DOUBLE_EQ(timer->elapsed(), 0.0);
    timer->start();  // already running: the stretch keeps its start
    now += 1'000'000'000;
    timer->stop();
    // A second stop has no running stretch to add, so the total stays 1 s + 1 s.
    timer->stop();
    EXPECT_DOUBLE_EQ(timer->elapsed(), 2.0);
}

TEST_F(HostTimerTest, ResetWhileRunningDropsTheStretch)
{
    timer->start();
    now += 1'000'000'000;
    timer->reset();
    timer->stop();
    EXPECT_DOUBLE_EQ(timer->elapsed(), 0.0);
}

TEST_F(HostTimerTest, FollowsAClockSetAfterItWasMade)
{
    std::int64_t other = 100;
    host.setClock([&other] { return other; });
    timer->reset();
    timer->start();
    other += 3'000'000'000;
    timer->stop();
    EXPECT_DOUBLE_EQ(timer->elapsed(), 3.0);
}

}  // namespace

// A refused createTimer answers no timer and holds nothing; the calls are
// counted whether refused or not, and a refusal of every later call lasts
// until cleared.
TEST(HostTimerRefusalTest, RefusedTimersAreNullAndCountedInTurn)
{
    qvethost::ReferenceHost host;
    IRyCRT* crt = host.services();
    // Only the second call is refused, which leaves two live timers after three calls.
    host.failTimer(2);
    IRyCRTTimer* first = crt->createTimer();
    EXPECT_EQ(nullptr, crt->createTimer());
    IRyCRTTimer* third = crt->createTimer();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(3, host.timerCalls());
    EXPECT_EQ(2u, host.liveTimers());

    host.failTimer(1, true);
    EXPECT_EQ(nullptr, crt->createTimer());
    EXPECT_EQ(nullptr, crt->createTimer());
    host.clearTimerFailures();
    IRyCRTTimer* fourth = crt->createTimer();
    ASSERT_NE(nullptr, fourth);
    for (IRyCRTTimer* timer : {first, third, fourth}) {
        timer->release();
    }
    EXPECT_EQ(0u, host.liveTimers());
}
