/*
 * Makes the host refuse one allocation or table call after another and checks that an object is
 * either finished or unchanged. Each round arms a failure at a rising position, runs one step on a
 * fresh object, counts the calls the step made and then disarms the failure. The rounds end once
 * the step finishes with fewer calls than the armed position, which means that every position it
 * reaches has been tried. The steps come from a table of paths, and those that compile share one
 * mesh, against which the outcome is compared.
 */
#include "KorvelObjectFixture.h"

#include "tests/support/RecordingStd3d.h"

#include <functional>
#include <string>

using korveltest::Mesh;

namespace {

// Built once and shared, because the checks below compare an object with this very mesh and hold
// only for objects fed from it. The added axis is its plain line, the one expected in lineCount
// after compiling.
const Mesh& pentagonWithAxis()
{
    static const Mesh mesh = [] {
        Mesh m = korveltest::prism(5, 1.0f, 2.0f);
        m.addLine(objectline_t::PLAIN_LINE, {0, 0, 0}, {0, 0, 2});
        return m;
    }();
    return mesh;
}

// Segment tests use the first three or all four points. The third has y = 1, which identifies the
// old set after a refused replacement.
const float kPoints[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}};

// A failed compilation must not consume records: both counts have to match the mesh in full, even
// if packing had already begun.
void expectRawWithAllRecords(const CRyDatasetKorvelObject& object)
{
    EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW, object.state());
    EXPECT_EQ(nullptr, object.block());
    EXPECT_EQ(static_cast<int>(pentagonWithAxis().triangles.size()), object.triangleRecordCount());
    EXPECT_EQ(static_cast<int>(pentagonWithAxis().lines.size()), object.lineRecordCount());
}

// The state is asserted first because the block is dereferenced afterwards. A failure there leaves
// only this helper, not the calling test.
void expectCompiledFromAllRecords(const CRyDatasetKorvelObject& object)
{
    ASSERT_EQ(CRyDatasetKorvelObject::STATE_COMPILED, object.state());
    EXPECT_TRUE(sameTriangles(pentagonWithAxis().triangles, resolveTriangles(*object.block())));
    EXPECT_TRUE(sameEdges(pentagonWithAxis().linesOfType(objectline_t::FEATURE_EDGE),
                          resolveFeatureEdges(*object.block())));
    EXPECT_EQ(1u, object.block()->lineCount);
}

// One way in which an object takes memory: a preparation that must succeed,
// the step under test, and what the object must look like when the step was
// refused and when it went through although an allocation failed (the point
// trees try again on the next point).
struct CreatePath {
    const char* name;
    std::function<void(CRyDatasetKorvelObject&)> prepare;
    std::function<int(CRyDatasetKorvelObject&)> step;
    std::function<void(const CRyDatasetKorvelObject&)> expectRefused;
    std::function<void(const CRyDatasetKorvelObject&)> expectDone;
};

// For steps that start from a new, empty object.
const auto nothing = [](CRyDatasetKorvelObject&) {};
// Must return void, since ASSERT_TRUE leaves the function with a plain return.
const auto feedAll = [](CRyDatasetKorvelObject& object) { ASSERT_TRUE(feed(object, pentagonWithAxis())); };

// The arrays are static because the returned structure refers to them after this function has
// ended.
CRyDatasetKorvelObject::CompiledArrays oneTriangleArrays()
{
    static const float vertices[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    static const float normals[1][3] = {{0, 0, 1}};
    static const std::uint16_t corners[3][2] = {{0, 0}, {0, 1}, {0, 2}};
    static const std::uint16_t triangles[1][3] = {{0, 1, 2}};
    CRyDatasetKorvelObject::CompiledArrays arrays;
    arrays.vertexCount = 3;
    arrays.vertices = vertices;
    arrays.normalCount = 1;
    arrays.normals = normals;
    arrays.cornerCount = 3;
    arrays.corners = corners;
    arrays.triangleCount = 1;
    arrays.triangles = triangles;
    return arrays;
}

std::vector<CreatePath> createPaths()
{
    // The lambdas capture this record and the line by value, so each path carries its own copy.
    const objecttriangle_t& triangle = pentagonWithAxis().triangles[0];
    const objectline_t& line = pentagonWithAxis().lines[0];
    return {
        {"first triangle", nothing,
         [triangle](CRyDatasetKorvelObject& o) { return o.addTriangle(triangle); },
         [](const CRyDatasetKorvelObject& o) { EXPECT_EQ(0, o.triangleRecordCount()); },
         [](const CRyDatasetKorvelObject& o) { EXPECT_EQ(1, o.triangleRecordCount()); }},
        {"triangle beyond the first 200",
         [triangle](CRyDatasetKorvelObject& o) {
             // Fills the first array of 200 exactly, so that the step under test cannot succeed
             // without more memory.
             for (int i = 0; i < 200; ++i)
                 ASSERT_EQ(0, o.addTriangle(triangle));
         },
         [triangle](CRyDatasetKorvelObject& o) { return o.addTriangle(triangle); },
         [triangle](const CRyDatasetKorvelObject& o) {
             // The count must be right before record 199 is read. Reading the last old record
             // shows that a failed growth kept the former array and its contents.
             ASSERT_EQ(200, o.triangleRecordCount());
             EXPECT_EQ(triangle.corner[2].position[1], o.triangleRecords()[199].corner[2].position[1]);
         },
         [](const CRyDatasetKorvelObject& o) { EXPECT_EQ(201, o.triangleRecordCount()); }},
        {"first line", nothing,
         [line](CRyDatasetKorvelObject& o) { return o.addLine(line); },
         [](const CRyDatasetKorvelObject& o) { EXPECT_EQ(0, o.lineRecordCount()); },
         [](const CRyDatasetKorvelObject& o) { EXPECT_EQ(1, o.lineRecordCount()); }},
        {"segments replacing segments",
         [](CRyDatasetKorvelObject& o) { ASSERT_EQ(0, o.setLodSegments(3, kPoints, 0.1f)); },
         [](CRyDatasetKorvelObject& o) { return o.setLodSegments(4, kPoints, 0.2f); },
         [](const CRyDatasetKorvelObject& o) {
             // Points and width must both stay as prepared: three points and 0.1, not the four
             // points and 0.2 of the refused call.
             ASSERT_EQ(3, o.lodPointCount());
             EXPECT_EQ(1.0f, o.lodPoints()[2][1]);
             EXPECT_FLOAT_EQ(0.1f, o.lodWidth());
         },
         [](const CRyDatasetKorvelObject& o) { EXPECT_EQ(4, o.lodPointCount()); }},
        {"compile", feedAll, [](CRyDatasetKorvelObject& o) { return o.compile(); },
         expectRawWithAllRecords, expectCompiledFromAllRecords},
        {"first drawing", feedAll,
         [](CRyDatasetKorvelObject& o) {
             qvettest::RecordingStd3d drawing;
             o.draw(&drawing);
             // Refused or not, the object is drawn.
             EXPECT_EQ(o.state() == CRyDatasetKorvelObject::STATE_COMPILED ? 1u : pentagonWithAxis().triangles.size(),
                       drawing.countOf(o.state() == CRyDatasetKorvelObject::STATE_COMPILED
                                           ? qvettest::Std3dOperation::DrawMesh
                                           : qvettest::Std3dOperation::DrawTriangles));
             // The outcome is read from the state, in the form the other steps return: 0 if
             // drawing compiled the object, 1 if it stayed raw. Repeating the step then shows that
             // a later drawing tries to compile again.
             return o.state() == CRyDatasetKorvelObject::STATE_COMPILED ? 0 : 1;
         },
         expectRawWithAllRecords, expectCompiledFromAllRecords},
        {"arrays", nothing, [](CRyDatasetKorvelObject& o) { return o.createCompiled(oneTriangleArrays()); },
         [](const CRyDatasetKorvelObject& o) {
             EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW, o.state());
             EXPECT_EQ(nullptr, o.block());
         },
         [](const CRyDatasetKorvelObject& o) { EXPECT_EQ(3, o.block()->triangleIndexCount); }},
    };
}

} // namespace

// Whichever allocation the host refuses, alone or with every one after it,
// each step either goes through whole or leaves the object as it was, and
// destroying the object gives everything back.
TEST_F(KorvelObjectTest, RefusedAllocationsLeaveSoundObjectsAndNoLeaks)
{
    for (const CreatePath& path : createPaths()) {
        for (bool everyAfter : {false, true}) {
            // If a step makes three allocations, rounds 1 to 3 each refuse one of them; round 4
            // sees 3 < 4 and ends the loop.
            for (long nth = 1;; ++nth) {
                SCOPED_TRACE(::testing::Message() << path.name << ", allocation " << nth
                                                  << (everyAfter ? " and every later one" : "") << " refused");
                // Keeps the loop finite should a step never finish below the armed position.
                ASSERT_LT(nth, 100);
                auto object = makeObject();
                // Runs before the failure is armed, so its own allocations are neither refused nor
                // counted.
                path.prepare(*object);
                const long before = host.allocationCalls();
                host.failAllocation(nth, everyAfter);
                const int result = path.step(*object);
                const long calls = host.allocationCalls() - before;
                // Disarmed before any check, because the second attempt further down needs memory.
                host.clearAllocationFailures();

                // Success does not mean that nothing was refused, so the result decides which
                // check applies, not the position of the failure.
                if (result == 0) {
                    path.expectDone(*object);
                } else {
                    EXPECT_EQ(1, result);
                    path.expectRefused(*object);
                    // A refused step can be taken again once memory is back.
                    EXPECT_EQ(0, path.step(*object));
                    path.expectDone(*object);
                }
                object.reset();
                EXPECT_TRUE(hasNoLiveBlocks(host));
                EXPECT_TRUE(hasNoOpenTables(host));
                host.clearErrors();
                // The armed position was not reached, so nothing was refused and the step has to
                // have succeeded.
                if (calls < nth) {
                    EXPECT_EQ(0, result);
                    break;
                }
            }
        }
    }
}

// Refused table calls while compiling leave the records, and no memory is
// left behind.
TEST_F(KorvelObjectTest, RefusedTableCallsWhileCompilingKeepTheRecords)
{
    for (long nth = 1;; ++nth) {
        SCOPED_TRACE(::testing::Message() << "table call " << nth << " refused");
        // The bound is higher than for allocations, as compiling may make many more table calls.
        ASSERT_LT(nth, 1000);
        auto object = makeObject();
        feedAll(*object);
        const long before = host.tableCalls();
        host.failTableCall(nth);
        const int result = object->compile();
        const long calls = host.tableCalls() - before;
        host.clearTableFailures();

        if (result == 0) {
            expectCompiledFromAllRecords(*object);
        } else {
            expectRawWithAllRecords(*object);
            // One refused call must be reported once, not again by each caller. The count holds
            // because the errors are cleared at the end of every round.
            EXPECT_EQ(1u, host.errors().size());
        }
        object.reset();
        EXPECT_TRUE(hasNoLiveBlocks(host));
        host.clearErrors();
        // The same end condition as for allocations: compile() made fewer table calls than the
        // armed position.
        if (calls < nth) {
            EXPECT_EQ(0, result);
            break;
        }
    }
}
