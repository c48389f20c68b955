/*
 * Feeds drawing calls to a recorder standing in for the 3D device and reads back what it kept.
 * Each test builds a fresh recorder, so the call list starts empty and a check can address a call
 * by its position. Inputs are exact in binary, which lets world positions be compared with plain
 * equality.
 */
#include "tests/support/RecordingStd3d.h"

#include <gtest/gtest.h>

#include <cmath>

using qvettest::Double3;
using qvettest::RecordingStd3d;
using qvettest::Std3dOperation;

// The recorder is what every dataset test trusts to see what was drawn; these
// pin down the parts that do more than copy: origins carried per call, world
// positions, the edge-list length and measureDetail's answers.
TEST(RecordingStd3d, KeepsEachCallWithTheOriginInForce)
{
    RecordingStd3d recorder;
    const double far[3] = {1.0e6, -2.0e6, 3.5};
    const float points[2][3] = {{0.5f, 1.0f, -1.0f}, {-0.25f, 0.0f, 2.0f}};
    recorder.drawPoint(points[0]);
    recorder.setOrigin(far);
    recorder.drawPoints(2, points);
    recorder.drawLines(2, points);

    EXPECT_EQ(recorder.describe(), "drawPoint setOrigin drawPoints drawLines");
    EXPECT_EQ(recorder.countOf(Std3dOperation::DrawPoints), 1u);
    const std::vector<Double3> world = recorder.pointsInWorld();
    // One point comes from drawPoint and two from drawPoints. The vertices of drawLines are left
    // out here and answered by linePointsInWorld instead.
    ASSERT_EQ(world.size(), 3u);
    // Drawn before setOrigin, so it keeps its own coordinates even though an origin was set later.
    EXPECT_EQ(world[0], (Double3{0.5, 1.0, -1.0}));
    EXPECT_EQ(world[1], (Double3{1.0e6 + 0.5, -2.0e6 + 1.0, 3.5 - 1.0}));
    EXPECT_EQ(world[2], (Double3{1.0e6 - 0.25, -2.0e6, 5.5}));
    EXPECT_EQ(recorder.linePointsInWorld().size(), 2u);
}

TEST(RecordingStd3d, EdgeListKeepsFourIndicesPerEdgeAndTwoPerLine)
{
    RecordingStd3d recorder;
    const float vertices[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float normals[2][3] = {{0, 0, 1}, {0, 0, -1}};
    // Two edges of four indices and one line of two give 4 + 4 + 2 = 10 entries, kept in order and
    // widened to 32 bits.
    const std::uint16_t edges[] = {0, 1, 0, 1, /* feature */ 1, 2, 1, 0, /* line */ 2, 0};
    recorder.drawEdgeList(3, 2, 1, 1, 1, vertices, normals, edges, true, 0.5f);

    const auto& call = recorder.calls().at(0);
    EXPECT_EQ(call.indices, (std::vector<std::uint32_t>{0, 1, 0, 1, 1, 2, 1, 0, 2, 0}));
    EXPECT_EQ(call.points.size(), 3u);
    EXPECT_EQ(call.normals.size(), 2u);
    EXPECT_TRUE(call.always);
    EXPECT_FLOAT_EQ(call.fade, 0.5f);
}

TEST(RecordingStd3d, MeasureDetailAnswersUnmeasuredScaleUnlessAMeasureIsSet)
{
    RecordingStd3d recorder;
    const float p0[3] = {0, 0, 0};
    const float p1[3] = {3, 4, 0};
    float scale = 0.0f;
    float threshold = 0.0f;
    recorder.setDetailThreshold(0.25f);
    recorder.measureDetail(p0, p1, 1.0f, &scale, &threshold);
    EXPECT_EQ(scale, RecordingStd3d::UNMEASURED_DETAIL_SCALE);
    EXPECT_EQ(threshold, 0.25f);

    // From p0 to p1 is a 3-4-5 triangle, so a size of 2 answers 2 * 5 = 10.
    recorder.setDetailMeasure([](const float a[3], const float b[3], float size) {
        return size * std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    });
    recorder.measureDetail(p0, p1, 2.0f, &scale, &threshold);
    EXPECT_FLOAT_EQ(scale, 10.0f);
    EXPECT_FLOAT_EQ(recorder.calls().back().answeredScale, 10.0f);
}

TEST(RecordingStd3d, CountsTrianglesOfEveryTriangleOperation)
{
    RecordingStd3d recorder;
    triangle3D_t triangles[2];
    texturedtriangle3D_t textured[1];
    const float vertices[3][6] = {};
    const std::uint32_t indices[6] = {0, 1, 2, 2, 1, 0};
    recorder.drawTriangles(2, triangles);
    recorder.drawTexturedTriangles(1, textured);
    recorder.drawIndexedTriangles(3, vertices, 6, indices);
    // The indexed call passes a count of indices, not triangles: 2 + 1 + 6 / 3 = 5.
    EXPECT_EQ(recorder.triangleCount(), 5u);
}
