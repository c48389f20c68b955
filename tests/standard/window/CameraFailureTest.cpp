// Refused host calls: every table call of the camera's construction, of a
// new detail view, of a camera change and of its restore after a veto, each
// made to fail in turn.
#include "tests/standard/window/CameraFixture.h"

namespace cameratest {
namespace {

class CameraFailureTest : public CameraTest {
protected:
    void TearDown() override
    {
        host.clearTableFailures();
        host.clearAllocationFailures();
        CameraTest::TearDown();
    }
};

TEST_F(CameraFailureTest, ARefusedTableCallOfTheConstructionLeavesNoCameraAndNoTables)
{
    const std::size_t tablesBefore = host.liveTables();
    const long callsBefore = host.tableCalls();
    CRyWindowInterfaceCamera* probe = makeCamera();
    ASSERT_NE(probe, nullptr);
    const long constructionCalls = host.tableCalls() - callsBefore;
    destroyCamera(probe);
    ASSERT_EQ(tablesBefore, host.liveTables());
    ASSERT_EQ(3, constructionCalls);  // table, index, view 0

    for (long n = 1; n <= constructionCalls; ++n) {
        SCOPED_TRACE(n);
        host.failTableCall(n);
        EXPECT_EQ(nullptr, makeCamera());
        host.clearTableFailures();
        EXPECT_EQ(tablesBefore, host.liveTables());
    }
    host.failAllocation(1);
    EXPECT_EQ(nullptr, makeCamera());
    host.clearAllocationFailures();
    EXPECT_EQ(tablesBefore, host.liveTables());
    EXPECT_TRUE(owner.redraws.empty());
}

TEST_F(CameraFailureTest, ARefusedDetailViewAnswersFailureAndItsIdStaysUsed)
{
    owner.redraws.clear();
    host.failTableCall(1);
    std::int32_t id = -1;
    EXPECT_EQ(1, camera->createDetailView(&id));
    EXPECT_EQ(0, id);
    EXPECT_TRUE(owner.redraws.empty());
    host.clearTableFailures();
    EXPECT_EQ(2, detailView());

    // A refused removal keeps the view.
    host.failTableCall(2);
    EXPECT_EQ(1, camera->deleteDetailView(2));
    host.clearTableFailures();
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(0, camera->getViewportSize(2, &width, &height));
    EXPECT_EQ((std::vector<std::string>{"createDetailView"}), owner.redraws);

    // The window's own operations under refused calls.
    host.failTableCall(2);
    EXPECT_EQ(1, made->setMainViewSize(300, 200));
    host.failTableCall(1);
    std::int32_t ids[4];
    EXPECT_EQ(0u, made->getViewIDs(ids, 4));
    host.clearTableFailures();
    EXPECT_EQ(2u, made->getViewIDs(ids, 4));
    EXPECT_EQ(0, camera->getViewportSize(0, &width, &height));
    EXPECT_EQ(1, width);
}

std::int32_t vetoCallback(std::int32_t, std::int32_t) { return 1; }

// The calls of a vetoed change: find, update, callback, find again, update
// back. A refused find or update before the callback stores nothing; after
// it, the restore cannot be done and the change reports and answers 1.
TEST_F(CameraFailureTest, RefusedCallsOfAVetoedChangeAndItsRestore)
{
    const std::int32_t view = detailView();
    ASSERT_EQ(0, camera->setChangeCallback(view, vetoCallback));
    const double oldLocation[3] = {0.0, 0.0, 0.0};
    const double newLocation[3] = {1.0, 2.0, 3.0};
    const struct {
        long failing;
        bool everyAfter;
        std::int32_t result;
        bool reported;
        const double* after;
    } cases[] = {
        {1, false, 1, false, oldLocation},  // finding the view
        {2, false, 1, false, oldLocation},  // storing the change
        {3, false, 1, true, newLocation},   // finding it again for the restore
        {3, true, 1, true, newLocation},    // ... and the scan that looks for it
        {4, false, 1, true, newLocation},   // storing the old value back
        {5, false, 10, false, oldLocation}, // nothing refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failing) + (c.everyAfter ? " and after" : ""));
        host.clearErrors();
        owner.redraws.clear();
        host.failTableCall(c.failing, c.everyAfter);
        EXPECT_EQ(c.result, camera->setCameraLocation(view, newLocation));
        host.clearTableFailures();
        EXPECT_EQ(c.reported, !host.errors().empty());
        EXPECT_TRUE(owner.redraws.empty());
        double location[3];
        ASSERT_EQ(0, camera->getCameraLocation(view, location));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.after[i], location[i]);
        }
        // Back to the old value for the next row.
        ASSERT_EQ(0, camera->setChangeCallback(view, nullptr));
        camera->setCameraLocation(view, oldLocation);
        ASSERT_EQ(0, camera->setChangeCallback(view, vetoCallback));
    }
}

} // namespace
} // namespace cameratest
