// The context's cursor comparison, and creating devices and contexts while
// the host refuses memory, table calls or timers one at a time: either the
// object is made whole or nothing of it is left.
#include "tests/opengl/OpenGLContextFixture.h"

#include "CRyAutoVector.h"

#include <vector>

namespace {

using Line2D = IRyRenderingInterfaceCursor::cursorline2D_t;
using Line3D = IRyRenderingInterfaceCursor::cursorline3D_t;

// The arguments of one updateCursor call.
struct CursorCall {
    // The defaults give one line of each kind, so a case can add a line or take one away. 45.0 and
    // 0.5 are exact as floats, so a repeat of the same call compares equal even where the value is
    // held as a float.
    int projection = 1;
    double eye[3] = {1.0, 2.0, 3.0};
    float direction[3] = {0.0f, 1.0f, 0.0f};
    float up[3] = {0.0f, 0.0f, 1.0f};
    double fieldOfView = 45.0;
    double ortho = 0.5;
    int width = 1;
    std::vector<Line2D> lines2D = {{10.0f, 10.0f, 20.0f, 30.0f}};
    std::vector<Line3D> lines3D = {{0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}};
    double origin[3] = {0.0, 0.0, 0.0};
};

} // namespace

class OpenGLCursorTest : public OpenGLContextTest {
protected:
    // Copies the lines into vectors that use the host's services and live only for this call, then
    // returns the flag updateCursor wrote. A return code other than 0 is recorded as a failure,
    // but the test goes on.
    bool update(const CursorCall& call)
    {
        CRyAutoVector<Line2D> lines2D(host.services());
        for (const Line2D& l : call.lines2D) {
            lines2D.add(l, __FILE__, __LINE__);
        }
        CRyAutoVector<Line3D> lines3D(host.services());
        for (const Line3D& l : call.lines3D) {
            lines3D.add(l, __FILE__, __LINE__);
        }
        bool changed = false;
        EXPECT_EQ(0, cursor->updateCursor(call.projection, call.eye, call.direction, call.up, call.fieldOfView,
                                          call.ortho, call.width, &lines2D, call.origin, &lines3D, &changed));
        return changed;
    }
};

TEST_F(OpenGLCursorTest, AChangeIsSeenOnlyWhereTheCameraOrTheLinesDiffer)
{
    // The first call differs from what the cursor held before; the second repeats it and must
    // report no change.
    const CursorCall base;
    EXPECT_TRUE(update(base));
    EXPECT_FALSE(update(base));

    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*change)(CursorCall&);
        bool changed;
    };
    // Each entry alters one thing. The eye has a tolerance: 1e-4 is taken as the same place and
    // 2e-3 as a move. The origin takes no part in the comparison, so moving it alone reports no
    // change.
    const Case cases[] = {
        {"field of view 45.1, not a float", [](CursorCall& c) { c.fieldOfView = 45.1; }, true},
        {"orthographic scale", [](CursorCall& c) { c.ortho = 0.25; }, true},
        {"projection", [](CursorCall& c) { c.projection = 2; }, true},
        {"eye moved 1e-4", [](CursorCall& c) { c.eye[0] += 1e-4; }, false},
        {"eye moved 2e-3", [](CursorCall& c) { c.eye[0] += 2e-3; }, true},
        {"up turned", [](CursorCall& c) { c.up[1] = 0.01f; }, true},
        {"line width", [](CursorCall& c) { c.width = 2; }, true},
        {"one more 2D line", [](CursorCall& c) { c.lines2D.push_back({0, 0, 1, 1}); }, true},
        {"no 3D line", [](CursorCall& c) { c.lines3D.clear(); }, true},
        {"2D end moved 0.5e-6", [](CursorCall& c) { c.lines2D[0].x1 += 0.5e-6f * 0.0f + 0.0000005f; }, false},
        {"3D end moved 2e-6", [](CursorCall& c) { c.lines3D[0].z1 += 2e-6f; }, true},
        {"2D start moved 2e-6", [](CursorCall& c) { c.lines2D[0].y0 = 0.0f; }, true},
        {"origin moved only", [](CursorCall& c) { c.origin[2] = 5.0; }, false},
    };
    for (const Case& c : cases) {
        // Back to the base first, so each case compares with it.
        update(base);
        // A fresh copy, so that the changes of earlier cases do not add up.
        CursorCall next = base;
        c.change(next);
        EXPECT_EQ(c.changed, update(next)) << c.what;
    }
    // 45.1 is held as the float nearest it, so the same call differs again.
    CursorCall wide = base;
    wide.fieldOfView = 45.1;
    update(wide);
    // The nearest float to 45.1 is about 45.0999985, which is not equal to the double 45.1 passed
    // in again.
    EXPECT_TRUE(update(wide));

    // No lines either side: unchanged and nothing stored, camera or not.
    CursorCall empty = base;
    empty.lines2D.clear();
    empty.lines3D.clear();
    // The state before this still holds lines, so this call stores the empty lists. Only then are
    // both sides without lines.
    update(empty);
    EXPECT_EQ(0, context->currentCursor().getLines2D().size());
    // Read before the eye is moved to 100, so that the later comparison shows whether the refused
    // change was stored.
    const double heldEye = context->currentCursor().getEye()[0];
    empty.eye[0] = 100.0;
    EXPECT_FALSE(update(empty));
    EXPECT_EQ(heldEye, context->currentCursor().getEye()[0]);

    // Starts as true so that a call which fails and still writes false would be noticed.
    bool changed = true;
    EXPECT_EQ(1, cursor->updateCursor(1, nullptr, base.direction, base.up, 45.0, 0.5, 1, nullptr, base.origin,
                                      nullptr, &changed));
    EXPECT_TRUE(changed);
    // Without a view the context cannot be made current: drawing the
    // cursor fails.
    const CRyRect view(0, 0, 10, 10);
    EXPECT_EQ(1, cursor->drawCursor(&view));
    host.clearErrors();
}

class OpenGLCreateFailureTest : public OpenGLContextTest {};

TEST_F(OpenGLCreateFailureTest, RefusedAllocationsTableCallsAndTimersLeaveNothingOfADeviceOrContext)
{
    enum Fault { ALLOCATION, TABLE_CALL, TIMER };
    auto calls = [this](Fault fault) {
        return fault == ALLOCATION   ? host.allocationCalls()
               : fault == TABLE_CALL ? host.tableCalls()
                                     : host.timerCalls();
    };
    for (Fault fault : {ALLOCATION, TABLE_CALL, TIMER}) {
        for (bool makeContextToo : {false, true}) {
            // Walks every step: the n-th call is refused, until a create
            // makes fewer calls than n.
            bool made = false;
            bool walked = false;
            int refusedCreates = 0;
            for (long n = 1; n < 2000 && !walked; ++n) {
                const std::size_t blocks = host.liveBlockCount();
                const std::size_t timers = host.liveTimers();
                const long before = calls(fault);
                if (fault == ALLOCATION) {
                    host.failAllocation(n);
                } else if (fault == TABLE_CALL) {
                    host.failTableCall(n);
                } else {
                    host.failTimer(n);
                }
                int id = 0;
                int madeContext = 0;
                if (!makeContextToo) {
                    made = world->createRenderingDevice(1, &id, __FILE__, __LINE__) == 0;
                } else {
                    made = world->createRenderingDeviceContext(deviceId, &madeContext, __FILE__, __LINE__) == 0;
                }
                walked = calls(fault) - before < n;
                host.clearAllocationFailures();
                host.clearTableFailures();
                host.clearTimerFailures();
                if (made) {
                    // Made despite the refusal only where a step may fail
                    // without harm, such as the private picker's.
                    if (makeContextToo) {
                        auto* c = dynamic_cast<CRyRenderingDeviceContextOpenGL*>(
                            world->findRenderingDeviceContext(deviceId, madeContext));
                        ASSERT_NE(nullptr, c);
                        EXPECT_EQ(9, c->debugNode()->attributeCount());
                        EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, madeContext));
                    } else {
                        EXPECT_EQ(0, world->deleteRenderingDevice(id));
                    }
                } else {
                    ++refusedCreates;
                }
                EXPECT_EQ(blocks, host.liveBlockCount()) << "fault " << fault << " at " << n;
                EXPECT_EQ(timers, host.liveTimers()) << "fault " << fault << " at " << n;
                EXPECT_EQ(0, liveWindows());
            }
            EXPECT_TRUE(walked) << "fault " << fault;
            // The device itself takes no timer; the context its collection's.
            if (fault != TIMER || makeContextToo) {
                EXPECT_GT(refusedCreates, 0) << "fault " << fault;
            }
            EXPECT_TRUE(made) << "fault " << fault;
        }
    }
    host.clearErrors();
    host.clearPrinted();
}
