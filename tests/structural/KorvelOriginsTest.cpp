#include "KorvelObjectFixture.h"

#include "tests/support/RecordingStd3d.h"

#include <cmath>

namespace {

struct Box {
    double low[3];
    double high[3];
    int result;
};

Box boundsOf(const CRyDatasetKorvelObject& object)
{
    Box box;
    box.result = object.getBounds(&box.low[0], &box.low[1], &box.low[2], &box.high[0], &box.high[1], &box.high[2]);
    return box;
}

} // namespace

// A point within 500 of an origin shares it (the first of equally near ones);
// farther away it becomes an origin of its own.
TEST_F(KorvelObjectTest, NearbyPointsShareAnOrigin)
{
    const double first[3] = {1000, 0, 0};
    const double within[3] = {1000, 400, 0};
    const double atLimit[3] = {1000, 0, -500};
    const double beyond[3] = {1600, 0, 0};
    const double between[3] = {1300, 0, 0};

    EXPECT_EQ(0, origins.addOrigin(host.services(), first));
    EXPECT_EQ(0, origins.addOrigin(host.services(), within));
    EXPECT_EQ(0, origins.addOrigin(host.services(), atLimit));
    EXPECT_EQ(1, origins.addOrigin(host.services(), beyond));
    EXPECT_EQ(0, origins.addOrigin(host.services(), between));
    EXPECT_EQ(2, origins.count());
    double origin[3];
    origins.getOrigin(1, origin);
    EXPECT_EQ(1600.0, origin[0]);
    EXPECT_TRUE(host.printed().empty());
}

TEST_F(KorvelObjectTest, SixtyFifthOriginFallsBackToTheNearest)
{
    for (int i = 0; i < CRyLayerKorvelOrigins::kMaxOrigins; ++i) {
        const double point[3] = {1000.0 * i, 0, 0};
        ASSERT_EQ(i, origins.addOrigin(host.services(), point));
    }
    const double far[3] = {20100, 1e6, 0};

    EXPECT_EQ(20, origins.addOrigin(host.services(), far));

    EXPECT_EQ(std::vector<std::string>{"Too many layer origins\n"}, host.printed());
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(CRyLayerKorvelOrigins::kMaxOrigins, origins.count());
    // Indices that name no origin give origin 0.
    for (int index : {-1, 64, 1000}) {
        double origin[3] = {7, 7, 7};
        origins.getOrigin(index, origin);
        EXPECT_EQ(0.0, origin[0]) << index;
    }
}

// Far from the world origin a float has no room for small detail (at 5e6
// its step is 0.5); relative to the object's origin it keeps it, and the
// world box and the drawing origin carry the origin in double precision.
TEST_F(KorvelObjectTest, CoordinatesFarFromTheOriginKeepTheirPrecision)
{
    const std::array<double, 3> far = {5000000.125, -3000000.0, 12345678.5};
    auto object = makeObject(far);
    const korveltest::Mesh cube = korveltest::cube(0.001f, {0.0005f, 0, 0});
    ASSERT_TRUE(feed(*object, cube));
    ASSERT_EQ(0, object->compile());

    const Box box = boundsOf(*object);

    ASSERT_EQ(0, box.result);
    EXPECT_EQ(far[0] + static_cast<double>(0.0005f), box.low[0]);
    EXPECT_EQ(far[2], box.low[2]);
    EXPECT_NEAR(0.001, box.high[0] - box.low[0], 1e-8);
    EXPECT_NEAR(0.001, box.high[2] - box.low[2], 1e-8);

    qvettest::RecordingStd3d drawing;
    object->draw(&drawing);
    EXPECT_EQ((qvettest::Double3{far[0], far[1], far[2]}), drawing.currentOrigin());
    const auto mesh = drawing.callsOf(qvettest::Std3dOperation::DrawMesh);
    ASSERT_EQ(1u, mesh.size());
    for (const auto& vertex : mesh[0]->points) {
        EXPECT_LT(std::fabs(vertex[0]), 0.01f);
    }
}

TEST_F(KorvelObjectTest, ObjectTakesItsOriginOnce)
{
    auto object = makeObject({10, 0, 0});
    const double later[3] = {9000, 0, 0};

    object->chooseOrigin(later);

    EXPECT_EQ(0, object->originIndex());
    EXPECT_EQ(1, origins.count());
}

TEST_F(KorvelObjectTest, BoundsCoverSegmentsRecordsOrBlock)
{
    // No geometry: the unit box and 1.
    auto empty = makeObject({50, 50, 50});
    const Box none = boundsOf(*empty);
    EXPECT_EQ(1, none.result);
    EXPECT_EQ((std::array<double, 3>{0, 0, 0}), (std::array<double, 3>{none.low[0], none.low[1], none.low[2]}));
    EXPECT_EQ((std::array<double, 3>{1, 1, 1}), (std::array<double, 3>{none.high[0], none.high[1], none.high[2]}));

    // Segments and records together, before and after compiling.
    auto object = makeObject({50, 50, 50});
    const float segment[2][3] = {{-2, 0, 0}, {-1, 0, 0}};
    ASSERT_EQ(0, object->setLodSegments(2, segment, 0.5f));
    ASSERT_TRUE(feed(*object, korveltest::cube(1.0f, {0, 0, 3})));
    for (bool compiled : {false, true}) {
        SCOPED_TRACE(compiled ? "compiled" : "records");
        if (compiled) {
            ASSERT_EQ(0, object->compile());
        }
        const Box box = boundsOf(*object);
        EXPECT_EQ(0, box.result);
        EXPECT_EQ(48.0, box.low[0]);
        EXPECT_EQ(50.0, box.low[1]);
        EXPECT_EQ(50.0, box.low[2]);
        EXPECT_EQ(51.0, box.high[0]);
        EXPECT_EQ(54.0, box.high[2]);
    }

    // One point repeated: a box of no size, which the layer refuses to index.
    auto point = makeObject();
    korveltest::Mesh degenerate;
    degenerate.addTriangle({3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {0, 0, 1});
    ASSERT_TRUE(feed(*point, degenerate));
    const Box flat = boundsOf(*point);
    EXPECT_EQ(0, flat.result);
    EXPECT_EQ(flat.low[0], flat.high[0]);
    EXPECT_EQ(flat.low[2], flat.high[2]);
}

TEST_F(KorvelObjectTest, ObjectWithoutOriginReportsAndUsesZero)
{
    CRyDatasetKorvelObject object(1, &origins);
    ASSERT_TRUE(feed(object, korveltest::cube(1.0f, {2, 2, 2})));

    const Box box = boundsOf(object);

    EXPECT_EQ(0, box.result);
    EXPECT_EQ(2.0, box.low[0]);
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(-1, object.originIndex());
}
