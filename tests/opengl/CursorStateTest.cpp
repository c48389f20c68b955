// The cursor record: its defaults, and copies that own their lines.
#include "opengl/CursorState.h"
#include "tests/support/HostTest.h"

namespace {

using Line2D = CursorState::Line2D;
using Line3D = CursorState::Line3D;

} // namespace

// The leak checks run in tear-down because by then the test body has returned and its states and
// lists are destroyed, so a block or vector the host still counts was left behind by one of them.
class CursorStateTest : public HostTest {
protected:
    void TearDown() override
    {
        expectNoLiveBlocks(host);
        EXPECT_EQ(0u, host.liveVectors());
        HostTest::TearDown();
    }
};

TEST_F(CursorStateTest, DefaultsAndCopiesOfEveryValue)
{
    {
        // The inner scope destroys the default state before the filled ones are made.
        CursorState state(host.services());
        ASSERT_TRUE(state.isValid());
        EXPECT_EQ(0, state.getLines2D().size());
        EXPECT_EQ(0, state.getLines3D().size());
        EXPECT_EQ(0, state.getProjectionType());
        EXPECT_EQ(60.0f, state.getFieldOfView());
        EXPECT_EQ(1.0f, state.getOrthoScale());
        EXPECT_EQ(1, state.getLineWidth());
        EXPECT_EQ(0.0, state.getOrigin()[1]);
        EXPECT_EQ(0.0, state.getEye()[2]);
        EXPECT_EQ(0.0f, state.getUp()[0]);
    }

    CRyAutoVector<Line2D> lines2D(host.services());
    lines2D.add(Line2D{1, 2, 3, 4}, __FILE__, __LINE__);
    lines2D.add(Line2D{5, 6, 7, 8}, __FILE__, __LINE__);
    CRyAutoVector<Line3D> lines3D(host.services());
    lines3D.add(Line3D{1, 2, 3, 4, 5, 6}, __FILE__, __LINE__);
    const double origin[3] = {1e6, 2e6, 3};
    const double eye[3] = {10, 20, 30};
    const float direction[3] = {0, 0, -1};
    const float up[3] = {0, 1, 0};
    CursorState given(host.services(), &lines2D, origin, &lines3D, eye, direction, up, 2, 35.5f, 0.25f, 3);
    // The source lists may change afterwards: the state keeps its copies.
    lines2D.clear();
    lines3D.clear();
    ASSERT_EQ(2, given.getLines2D().size());
    // x1 is the third value of a line, so the second line {5, 6, 7, 8} gives 7.
    EXPECT_EQ(7.0f, given.getLines2D().at(1)->x1);
    ASSERT_EQ(1, given.getLines3D().size());
    EXPECT_EQ(6.0f, given.getLines3D().at(0)->z1);
    EXPECT_EQ(2e6, given.getOrigin()[1]);
    EXPECT_EQ(30.0, given.getEye()[2]);
    EXPECT_EQ(-1.0f, given.getDirection()[2]);
    EXPECT_EQ(1.0f, given.getUp()[1]);
    EXPECT_EQ(2, given.getProjectionType());
    EXPECT_EQ(35.5f, given.getFieldOfView());
    EXPECT_EQ(0.25f, given.getOrthoScale());
    EXPECT_EQ(3, given.getLineWidth());

    // Assignment replaces the destination's lines rather than adding to
    // them.
    CRyAutoVector<Line2D> other2D(host.services());
    // Five lines make the destination longer than the source's two: appending would give 7 lines
    // and overwriting without shrinking would give 5, so only a real replacement gives 2.
    for (int i = 0; i < 5; ++i) {
        other2D.add(Line2D{9, 9, 9, 9}, __FILE__, __LINE__);
    }
    // The null 3D list leaves the target without 3D lines, so the one found after the assignment
    // must have come from the source.
    CursorState target(host.services(), &other2D, origin, nullptr, eye, direction, up, 1, 60.0f, 1.0f, 1);
    target = given;
    ASSERT_EQ(2, target.getLines2D().size());
    EXPECT_EQ(1.0f, target.getLines2D().at(0)->x0);
    EXPECT_EQ(1, target.getLines3D().size());
    EXPECT_EQ(2, target.getProjectionType());
    EXPECT_EQ(35.5f, target.getFieldOfView());
    EXPECT_EQ(3, target.getLineWidth());
    // Assigning a state to itself must keep its lines. An assignment that emptied the destination
    // before reading the source would leave 0 here.
    const CursorState& alias = target;
    target = alias;
    EXPECT_EQ(2, target.getLines2D().size());
}
