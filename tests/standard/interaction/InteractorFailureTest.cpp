// Host refusals during creation, attachment and the polyline copy: each
// refused call in turn gives a failure and leaves nothing behind.
#include "tests/standard/interaction/InteractorFixture.h"

namespace interactortest {
namespace {

class InteractorFailureTest : public InteractorTest {};

// Every allocation and every table call of making an interactor, refused in
// turn: the world answers 2 and keeps no interactor, table or block.
TEST_F(InteractorFailureTest, RefusedCreationKeepsNothing)
{
    // A refused close of the library's own scans leaves that cursor open.
    expectsClosedCursors = false;
    const std::size_t blocksBefore = host.liveBlockCount();
    const std::size_t tablesBefore = host.liveTables();
    struct Refusal {
        const char* what;
        std::function<long()> calls;
        std::function<void(long)> fail;
        std::function<void()> clear;
    };
    const Refusal refusals[] = {
        {"allocation", [&] { return host.allocationCalls(); }, [&](long n) { host.failAllocation(n); },
         [&] { host.clearAllocationFailures(); }},
        {"table call", [&] { return host.tableCalls(); }, [&](long n) { host.failTableCall(n); },
         [&] { host.clearTableFailures(); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const long before = r.calls();
        int id = 0;
        ASSERT_EQ(0, world->createInteractor(1, &id, __FILE__, __LINE__));
        const long needed = r.calls() - before;
        ASSERT_EQ(0, world->deleteInteractor(id));
        ASSERT_GT(needed, 0);
        for (long nth = 1; nth <= needed; ++nth) {
            SCOPED_TRACE(nth);
            r.fail(nth);
            int refused = 0;
            const int answer = world->createInteractor(1, &refused, __FILE__, __LINE__);
            r.clear();
            if (answer == 0) {
                // The refused call was one the library may go without.
                ASSERT_NE(nullptr, world->findInteractor(refused));
                ASSERT_EQ(0, world->deleteInteractor(refused));
            } else {
                EXPECT_EQ(2, answer);
                EXPECT_EQ(nullptr, world->findInteractor(refused));
            }
            EXPECT_EQ(blocksBefore, host.liveBlockCount());
            EXPECT_EQ(tablesBefore, host.liveTables());
        }
    }
    // Subtypes other than 1 are not made.
    int other = 0;
    host.clearErrors();
    EXPECT_EQ(2, world->createInteractor(2, &other, __FILE__, __LINE__));
}

// A refused row on attach is reported and answered 1; the window can be
// attached once the host gives rows again.
TEST_F(InteractorFailureTest, RefusedAttachIsReported)
{
    int id = 0;
    ASSERT_EQ(0, world->createWindow(CRyWindow::SUBTYPE, &id, __FILE__, __LINE__));
    const long before = host.tableCalls();
    ASSERT_EQ(0, interactor->attachWindow(id));
    const long needed = host.tableCalls() - before;
    ASSERT_EQ(0, interactor->detachWindow(id));
    for (long nth = 1; nth <= needed; ++nth) {
        SCOPED_TRACE(nth);
        host.clearErrors();
        host.failTableCall(nth);
        const int answer = interactor->attachWindow(id);
        host.clearTableFailures();
        if (answer == 0) {
            ASSERT_EQ(0, interactor->detachWindow(id));
            continue;
        }
        EXPECT_EQ(1, answer);
        EXPECT_FALSE(host.errors().empty());
        host.clearErrors();
        EXPECT_EQ(1, interactor->detachWindow(id)) << "no row was kept";
    }
    EXPECT_EQ(0, interactor->attachWindow(id));
    EXPECT_EQ(0, interactor->detachWindow(id));
}

// A polyline copy the host refuses leaves an empty polyline and answers 1.
TEST_F(InteractorFailureTest, RefusedPolylineCopy)
{
    const int a = addWindow();
    ASSERT_EQ(0, handler(a)->onMouseMove(1, 1, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, parameters->setFeedbackMode(10));
    const double segments[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(0, parameters->setFeedbackPolyline(1, segments));
    host.failAllocation(1);
    EXPECT_EQ(1, parameters->setFeedbackPolyline(1, segments));
    host.clearAllocationFailures();
    log.clear();
    ASSERT_EQ(0, input->refresh(worldId, a));
    // The empty polyline draws nothing, as a cleared cursor does.
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), line("window", a, "cursor", "clear")));
}

// Feedback drawn while the host refuses the scan of the window rows draws
// nothing.
TEST_F(InteractorFailureTest, RefusedRowScanDrawsNothing)
{
    const int a = addWindow();
    ASSERT_EQ(0, handler(a)->onMouseMove(1, 1, IRyViewEventHandler::MOUSE_MOVE));
    log.clear();
    host.failTableCall(1, true);
    EXPECT_EQ(0, input->refresh(worldId, a));
    host.clearTableFailures();
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    EXPECT_EQ(0u, host.openCursors());
}

} // namespace
} // namespace interactortest
