// Camera changes as a table: every setter with the stored, a new or a
// refused value, under a change callback that is absent, accepts, vetoes,
// reads the new value, changes another field of the view or deletes the
// view before vetoing. Each row checks the answer, the callback's calls and
// ids, the owner's redraw reasons in order and the values afterwards.
#include "tests/standard/window/CameraFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace cameratest {
namespace {

using Values = std::vector<double>;

// Runs eight camera setters through a grid of given values and callback behaviours, each row on a
// fresh detail view, and derives the expected outcome from two flags in the setter's table entry.
// setters() supplies the calls, g_run carries the current row into the free function
// changeCallback, and the test body then compares the recorded calls, redraws and values. Two
// further tests cover a change made inside a vetoed change, and notifyChange. g_run must point at
// a live CallbackRun before a view with a callback is changed, because the callbacks dereference
// it unchecked.
enum Kind { SAME, NEW, REFUSED };
// Failure traces print the behaviour as its number, so 4 stands for CHANGES_FOG_AND_VETOES;
// inserting a value in the middle shifts those numbers.
enum Behaviour { NO_CALLBACK, ACCEPTS, VETOES, READS_AND_ACCEPTS, CHANGES_FOG_AND_VETOES, DELETES_AND_VETOES };

const char* kindName(Kind kind) { return kind == SAME ? "same" : kind == NEW ? "new" : "refused"; }

// One row source of the table. Vectors and plain numbers alike travel as a flat list of doubles,
// so a single loop can set, read and compare any of them.
struct Setter {
    // Also the exact text the owner must receive as redraw reason, so it has to match the string
    // the camera passes.
    const char* reason;
    // False means the setter stores and redraws without asking, so no behaviour can veto it;
    // setLodScale is the one such entry.
    bool asksCallback;
    // True means that setting the stored value again still counts as a change: the callback is
    // asked and an accepted call redraws.
    bool asksEvenWhenEqual;
    std::function<std::int32_t(IRyWindowInterfaceCamera*, std::int32_t, const Values&)> set;
    std::function<Values(IRyWindowInterfaceCamera*, std::int32_t)> read;
    Values oldValue;
    Values newValue;
    Values refusedValue;  // empty: every value is taken
};

Values readVector(std::int32_t (IRyWindowInterfaceCamera::*get)(std::int32_t, double*), IRyWindowInterfaceCamera* c,
                  std::int32_t view)
{
    double v[3] = {};
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a refused get the zeros are returned and the comparison in
    // the caller goes on.
    EXPECT_EQ(0, (c->*get)(view, v));
    return {v[0], v[1], v[2]};
}

Values readNumber(std::int32_t (IRyWindowInterfaceCamera::*get)(std::int32_t, double*), IRyWindowInterfaceCamera* c,
                  std::int32_t view)
{
    double v = 0.0;
    EXPECT_EQ(0, (c->*get)(view, &v));
    return {v};
}

// Used only in refused values. Those rows compare against the old value, which matters because NaN
// is unequal to itself and a NaN row could not be matched by ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<Setter> setters()
{
    using I = IRyWindowInterfaceCamera;
    // Old and new values must survive a set and get bit for bit, as they are compared with ==. The
    // direction {0, 2, 0} therefore has to come back with length 2, not normalised. The refused
    // orientation has a NaN only in its up vector, yet location and direction must stay old too:
    // the call takes all nine numbers or none.
    return {
        {"setCameraLocation", true, false,
         [](I* c, std::int32_t v, const Values& x) { return c->setCameraLocation(v, x.data()); },
         [](I* c, std::int32_t v) { return readVector(&I::getCameraLocation, c, v); },
         {1, 2, 3}, {4, 5, 6}, {kNaN, 0, 0}},
        {"setCameraDirection", true, false,
         [](I* c, std::int32_t v, const Values& x) { return c->setCameraDirection(v, x.data()); },
         [](I* c, std::int32_t v) { return readVector(&I::getCameraDirection, c, v); },
         {0, 2, 0}, {0, 0, -1}, {0, std::numeric_limits<double>::infinity(), 0}},
        {"setCameraUpVector", true, false,
         [](I* c, std::int32_t v, const Values& x) { return c->setCameraUpVector(v, x.data()); },
         [](I* c, std::int32_t v) { return readVector(&I::getCameraUpVector, c, v); },
         {0, 0, 1}, {0, 1, 1}, {0, 0, kNaN}},
        {"setCameraOrientation", true, true,
         [](I* c, std::int32_t v, const Values& x) { return c->setCameraOrientation(v, &x[0], &x[3], &x[6]); },
         [](I* c, std::int32_t v) {
             Values all = readVector(&I::getCameraLocation, c, v);
             // Appends direction, then up, giving the same layout the setter reads from: location
             // at 0, direction at 3, up at 6.
             for (const Values& part : {readVector(&I::getCameraDirection, c, v), readVector(&I::getCameraUpVector, c, v)}) {
                 all.insert(all.end(), part.begin(), part.end());
             }
             return all;
         },
         {1, 2, 3, 0, 1, 0, 0, 0, 1}, {7, 8, 9, 1, 0, 0, 0, 1, 0}, {7, 8, 9, 1, 0, 0, kNaN, 1, 0}},
        {"setProjectionMode", true, false,
         [](I* c, std::int32_t v, const Values& x) { return c->setProjectionMode(v, static_cast<std::int32_t>(x[0])); },
         [](I* c, std::int32_t v) {
             std::int32_t mode = 0;
             EXPECT_EQ(0, c->getProjectionMode(v, &mode));
             return Values{static_cast<double>(mode)};
         },
         {2}, {1}, {}},
        {"setViewAngle", true, false,
         [](I* c, std::int32_t v, const Values& x) { return c->setViewAngle(v, x[0]); },
         [](I* c, std::int32_t v) { return readNumber(&I::getViewAngle, c, v); },
         {45}, {60}, {180}},
        {"setViewScale", true, false,
         [](I* c, std::int32_t v, const Values& x) { return c->setViewScale(v, x[0]); },
         [](I* c, std::int32_t v) { return readNumber(&I::getViewScale, c, v); },
         {0.25}, {4}, {0}},
        {"setLodScale", false, false,
         [](I* c, std::int32_t v, const Values& x) { return c->setLodScale(v, x[0]); },
         [](I* c, std::int32_t v) { return readNumber(&I::getLodScale, c, v); },
         {1}, {2.5}, {kNaN}},
    };
}

// What the change callback does in the row being run; C callbacks carry no
// context, so it reaches the test through here.
struct CallbackRun {
    IRyWindowInterfaceCamera* camera = nullptr;
    std::int32_t view = 0;
    Behaviour behaviour = NO_CALLBACK;
    // Needed by READS_AND_ACCEPTS alone; the tests that leave it null must not use that behaviour.
    const Setter* setter = nullptr;
    int calls = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> ids;
    std::vector<Values> seen;
};
CallbackRun* g_run = nullptr;

// Answers 0 to accept and 1 to veto. The call is counted and its ids kept before the behaviour
// acts, so they are recorded even when the view is deleted.
std::int32_t changeCallback(std::int32_t worldId, std::int32_t windowId)
{
    CallbackRun& run = *g_run;
    ++run.calls;
    run.ids.emplace_back(worldId, windowId);
    switch (run.behaviour) {
    case VETOES:
        return 1;
    case READS_AND_ACCEPTS:
        run.seen.push_back(run.setter->read(run.camera, run.view));
        return 0;
    case CHANGES_FOG_AND_VETOES:
        // The row expects one callback call and no redraw in total, so this nested change must
        // neither ask the callback again nor request a redraw.
        run.camera->setFogRadius(run.view, 77.0);
        return 1;
    case DELETES_AND_VETOES:
        // Removes the view while its setter is still running. The setter must cope with finding
        // nothing to restore and still answer as vetoed.
        run.camera->deleteDetailView(run.view);
        return 1;
    default:
        return 0;
    }
}

class CameraChangeTest : public CameraTest {
protected:
    void TearDown() override
    {
        // The CallbackRun was a local of the test body and is gone by now, so the pointer is
        // dropped before the base class destroys the camera.
        g_run = nullptr;
        CameraTest::TearDown();
    }
};

TEST_F(CameraChangeTest, EverySetterUnderEveryCallback)
{
    const Behaviour behaviours[] = {NO_CALLBACK, ACCEPTS, VETOES, READS_AND_ACCEPTS, CHANGES_FOG_AND_VETOES,
                                    DELETES_AND_VETOES};
    // Eight setters, three kinds and six behaviours give 144 rows, less the six refused ones of
    // setProjectionMode: 138.
    for (const Setter& setter : setters()) {
        for (Kind kind : {SAME, NEW, REFUSED}) {
            if (kind == REFUSED && setter.refusedValue.empty()) {
                continue;
            }
            for (Behaviour behaviour : behaviours) {
                SCOPED_TRACE(std::string(setter.reason) + ", " + kindName(kind) + " value, behaviour " +
                             std::to_string(behaviour));
                const std::int32_t view = detailView();
                // The new view has no callback yet, so this preparation cannot be vetoed and is
                // not counted. The read below proves the starting value before the row relies on
                // it.
                setter.set(camera, view, setter.oldValue);
                ASSERT_EQ(setter.oldValue, setter.read(camera, view));
                CallbackRun run;
                run.camera = camera;
                run.view = view;
                run.behaviour = behaviour;
                run.setter = &setter;
                g_run = &run;
                ASSERT_EQ(0, camera->setChangeCallback(view, behaviour == NO_CALLBACK ? nullptr : changeCallback));
                // Drops the reasons left by creating the view and storing the old value, leaving
                // those of the call under test.
                owner.redraws.clear();

                const Values& given = kind == SAME ? setter.oldValue : kind == NEW ? setter.newValue : setter.refusedValue;
                const std::int32_t result = setter.set(camera, view, given);

                // A refused value is not a change, so it must reach neither the callback nor the
                // owner. The same value is one only for setCameraOrientation.
                const bool changes = kind == NEW || (kind == SAME && setter.asksEvenWhenEqual);
                const bool asked = changes && setter.asksCallback && behaviour != NO_CALLBACK;
                const bool vetoed = asked && (behaviour == VETOES || behaviour == CHANGES_FOG_AND_VETOES ||
                                              behaviour == DELETES_AND_VETOES);
                // The three answers: 1 for a refused value, 10 for a veto, 0 otherwise, including
                // an equal value that was skipped.
                EXPECT_EQ(kind == REFUSED ? 1 : vetoed ? 10 : 0, result);
                EXPECT_EQ(asked ? 1 : 0, run.calls);
                for (const auto& ids : run.ids) {
                    EXPECT_EQ(owner.worldId, ids.first);
                    EXPECT_EQ(owner.windowId, ids.second);
                }
                std::vector<std::string> redraws;
                // The deletion asks for its own redraw even though the outer change is vetoed and
                // adds none.
                if (asked && behaviour == DELETES_AND_VETOES) {
                    redraws.push_back("deleteDetailView");
                } else if (changes && !vetoed) {
                    redraws.push_back(setter.reason);
                }
                EXPECT_EQ(redraws, owner.redraws);

                if (asked && behaviour == DELETES_AND_VETOES) {
                    std::int32_t mode = 0;
                    // The deleted view must now be refused. Nothing is left to read, so the row
                    // ends here.
                    EXPECT_EQ(1, camera->getProjectionMode(view, &mode));
                    continue;
                }
                // The callback sees the new value stored; a veto restores the
                // old one and keeps what the callback changed elsewhere.
                if (behaviour == READS_AND_ACCEPTS && asked) {
                    EXPECT_EQ((std::vector<Values>{given}), run.seen);
                }
                EXPECT_EQ(changes && !vetoed ? given : setter.oldValue, setter.read(camera, view));
                double radius = 0.0;
                EXPECT_EQ(0, camera->getFogRadius(view, &radius));
                // 10.0 is the radius a new view starts with; 77.0 must outlive the veto, which
                // shows that the restore does not write back the whole view.
                EXPECT_EQ(asked && behaviour == CHANGES_FOG_AND_VETOES ? 77.0 : 10.0, radius);
                EXPECT_TRUE(host.errors().empty());
            }
        }
    }
}

// A callback that makes its own camera change before vetoing the outer one:
// the outer change restores only its own field, the inner one stays.
TEST_F(CameraChangeTest, AVetoRestoresOnlyTheFieldsOfItsOwnChange)
{
    struct Nested {
        static std::int32_t callback(std::int32_t, std::int32_t)
        {
            CallbackRun& run = *g_run;
            if (++run.calls > 1) {
                return 0;  // the inner change is accepted
            }
            const double up[3] = {0.0, 1.0, 0.0};
            // Calls this callback again before it returns. The count is then 2, so the inner
            // change is accepted and the outer one goes on to its veto.
            EXPECT_EQ(0, run.camera->setCameraUpVector(run.view, up));
            return 1;
        }
    };
    const std::int32_t view = detailView();
    CallbackRun run;
    run.camera = camera;
    run.view = view;
    g_run = &run;
    ASSERT_EQ(0, camera->setChangeCallback(view, Nested::callback));
    owner.redraws.clear();

    const double location[3] = {5.0, 5.0, 5.0};
    EXPECT_EQ(10, camera->setCameraLocation(view, location));
    EXPECT_EQ(2, run.calls);
    // Only the accepted inner change redraws; the vetoed location leaves no reason.
    EXPECT_EQ((std::vector<std::string>{"setCameraUpVector"}), owner.redraws);
    double stored[3];
    ASSERT_EQ(0, camera->getCameraLocation(view, stored));
    EXPECT_EQ(0.0, stored[0]);
    ASSERT_EQ(0, camera->getCameraUpVector(view, stored));
    EXPECT_EQ(1.0, stored[1]);
}

TEST_F(CameraChangeTest, NotifyChangeAsksTheCallbackAndRedrawsOnlyWhenAccepted)
{
    const std::int32_t view = detailView();
    CallbackRun run;
    run.camera = camera;
    run.view = view;
    run.behaviour = VETOES;
    g_run = &run;
    owner.redraws.clear();
    // With no callback set, the notification counts as accepted and redraws. It does not reach
    // changeCallback, hence two calls at the end for three notifications.
    EXPECT_EQ(0, made->notifyChange(view, "without a callback"));
    ASSERT_EQ(0, camera->setChangeCallback(view, changeCallback));
    // A veto is answered here with 1, not with the 10 a vetoed setter returns.
    EXPECT_EQ(1, made->notifyChange(view, "vetoed"));
    run.behaviour = ACCEPTS;
    EXPECT_EQ(0, made->notifyChange(view, "accepted"));
    EXPECT_EQ(2, run.calls);
    EXPECT_EQ((std::vector<std::string>{"without a callback", "accepted"}), owner.redraws);
    RyCameraChangeCallback stored = nullptr;
    EXPECT_EQ(0, camera->getChangeCallback(view, &stored));
    EXPECT_EQ(changeCallback, stored);
}

} // namespace
} // namespace cameratest
