/*
 * Stands in for a 3D drawing target by storing every call with copies of its arrays, so that a
 * test can examine them after the caller's buffers are gone. Each record also takes the origin in
 * force at that moment, which lets the query methods turn relative points into world positions
 * later, whatever origins follow. Counts are stored as given while the arrays hold only what could
 * be copied, so the two can differ for negative counts or null arrays.
 */
#include "tests/support/RecordingStd3d.h"

#include <algorithm>

namespace qvettest {

namespace {

// Counts come straight from the code under test; a negative one copies
// nothing rather than reading before the array, and the call still records
// the count as given so a test can see it.
std::size_t copyable(int count, const void* array)
{
    // A count of -1, or a count of 3 with a null array, gives 0. The sign is tested before the
    // cast, which would turn -1 into a huge size.
    return (count > 0 && array != nullptr) ? static_cast<std::size_t>(count) : 0;
}

// Reads three values without a null test, so the drawing methods that take single points or
// normals need real arrays.
Float3 float3(const float value[3])
{
    return Float3{value[0], value[1], value[2]};
}

Float2 float2(const float value[2])
{
    return Float2{value[0], value[1]};
}

// N is deduced from the arguments, so the same code copies 2D points, 3D points and vertices of
// six floats. It appends to what is there, which for a fresh record is nothing.
template <std::size_t N>
void appendRows(std::vector<std::array<float, N>>& out, int count, const float rows[][N])
{
    const std::size_t n = copyable(count, rows);
    for (std::size_t i = 0; i < n; ++i) {
        std::array<float, N> row;
        std::copy(rows[i], rows[i] + N, row.begin());
        out.push_back(row);
    }
}

// The sum is made in double, so a small offset survives a large origin: 100000000 plus 0.25 keeps
// the quarter, which a float at that size could not hold.
Double3 inWorld(const Double3& origin, const Float3& offset)
{
    return Double3{origin[0] + offset[0], origin[1] + offset[1], origin[2] + offset[2]};
}

} // namespace

// describe() builds its text from these names, so a test that compares that text depends on their
// spelling. A value that is no enumerator falls through to "unknown".
const char* std3dOperationName(Std3dOperation operation)
{
    switch (operation) {
    case Std3dOperation::SetOrigin: return "setOrigin";
    case Std3dOperation::MeasureDetail: return "measureDetail";
    case Std3dOperation::DrawLines: return "drawLines";
    case Std3dOperation::DrawLines2D: return "drawLines2D";
    case Std3dOperation::DrawTriangle2D: return "drawTriangle2D";
    case Std3dOperation::DrawTexturedTriangle2D: return "drawTexturedTriangle2D";
    case Std3dOperation::DrawPoint: return "drawPoint";
    case Std3dOperation::DrawPoints: return "drawPoints";
    case Std3dOperation::DrawSilhouetteEdge: return "drawSilhouetteEdge";
    case Std3dOperation::DrawEdge: return "drawEdge";
    case Std3dOperation::DrawTriangles: return "drawTriangles";
    case Std3dOperation::DrawTexturedTriangles: return "drawTexturedTriangles";
    case Std3dOperation::DrawIndexedTriangles: return "drawIndexedTriangles";
    case Std3dOperation::DrawMesh: return "drawMesh";
    case Std3dOperation::DrawEdgeList: return "drawEdgeList";
    }
    return "unknown";
}

std::size_t RecordingStd3d::countOf(Std3dOperation operation) const
{
    return static_cast<std::size_t>(std::count_if(m_calls.begin(), m_calls.end(),
        [operation](const RecordedStd3dCall& call) { return call.operation == operation; }));
}

// The pointers lead to the recorder's own records, not to copies, so use them before the recorded
// calls change.
std::vector<const RecordedStd3dCall*> RecordingStd3d::callsOf(Std3dOperation operation) const
{
    std::vector<const RecordedStd3dCall*> found;
    for (const RecordedStd3dCall& call : m_calls) {
        if (call.operation == operation)
            found.push_back(&call);
    }
    return found;
}

// Uses the origin stored with each call, not the current one: a point at (1, 2, 3) drawn under
// origin (10, 0, 0) comes out as (11, 2, 3) even if the origin has moved since. Single points and
// point arrays are merged in calling order.
std::vector<Double3> RecordingStd3d::pointsInWorld() const
{
    std::vector<Double3> points;
    for (const RecordedStd3dCall& call : m_calls) {
        if (call.operation != Std3dOperation::DrawPoint && call.operation != Std3dOperation::DrawPoints)
            continue;
        for (const Float3& offset : call.points)
            points.push_back(inWorld(call.origin, offset));
    }
    return points;
}

// Covers drawLines alone; edges and 2D lines are left out. The points of successive calls run
// together, so the result does not show where one call ends.
std::vector<Double3> RecordingStd3d::linePointsInWorld() const
{
    std::vector<Double3> points;
    for (const RecordedStd3dCall* call : callsOf(Std3dOperation::DrawLines)) {
        for (const Float3& offset : call->points)
            points.push_back(inWorld(call->origin, offset));
    }
    return points;
}

// Counts the triangles that were copied, not the counts passed in, so a null array adds none. 2D
// triangles are left out.
std::size_t RecordingStd3d::triangleCount() const
{
    std::size_t triangles = 0;
    for (const RecordedStd3dCall& call : m_calls) {
        switch (call.operation) {
        case Std3dOperation::DrawTriangles:
            triangles += call.triangles.size();
            break;
        case Std3dOperation::DrawTexturedTriangles:
            triangles += call.texturedTriangles.size();
            break;
        case Std3dOperation::DrawIndexedTriangles:
        case Std3dOperation::DrawMesh:
            // Three indices make a triangle and a remainder is dropped: 7 indices count as 2
            // triangles.
            triangles += call.indices.size() / 3;
            break;
        default:
            break;
        }
    }
    return triangles;
}

// Lists setOrigin and measureDetail too, so the text shows where they fall between the drawing
// calls.
std::string RecordingStd3d::describe() const
{
    std::string text;
    for (const RecordedStd3dCall& call : m_calls) {
        if (!text.empty())
            text += ' ';
        text += std3dOperationName(call.operation);
    }
    return text;
}

// Every recording method starts here, which is what gives each call its origin. The caller then
// fills in the fields its operation uses and leaves the others as a new record has them.
RecordedStd3dCall& RecordingStd3d::record(Std3dOperation operation)
{
    m_calls.emplace_back();
    RecordedStd3dCall& call = m_calls.back();
    call.operation = operation;
    call.origin = m_origin;
    return call;
}

void RecordingStd3d::setOrigin(const double origin[3])
{
    // Stored before the call is recorded, so the setOrigin record carries the new origin and not
    // the one it replaces.
    m_origin = Double3{origin[0], origin[1], origin[2]};
    record(Std3dOperation::SetOrigin);
}

void RecordingStd3d::measureDetail(const float p0[3], const float p1[3], float size,
                                   float* scale, float* threshold)
{
    RecordedStd3dCall& call = record(Std3dOperation::MeasureDetail);
    call.points = {float3(p0), float3(p1)};
    call.size = size;
    // A measure supplied by the test decides the scale from the actual points and size; without
    // one the scale is a constant. The threshold does not depend on the arguments in either case.
    call.answeredScale = m_detailMeasure ? m_detailMeasure(p0, p1, size) : UNMEASURED_DETAIL_SCALE;
    call.answeredThreshold = m_detailThreshold;
    // Either output may be null; the record keeps both answers all the same.
    if (scale != nullptr)
        *scale = call.answeredScale;
    if (threshold != nullptr)
        *threshold = call.answeredThreshold;
}

void RecordingStd3d::drawLines(int pointCount, const float points[][3])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawLines);
    // Keeps the count as passed: a call with -2 records -2 and no points.
    call.count = pointCount;
    appendRows(call.points, pointCount, points);
}

void RecordingStd3d::drawLines2D(float maximumPixelSize, int pointCount, const float points[][2])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawLines2D);
    // The pixel size goes into the same field that measureDetail uses for its size, so read it
    // together with the operation.
    call.size = maximumPixelSize;
    call.count = pointCount;
    appendRows(call.points2D, pointCount, points);
}

void RecordingStd3d::drawTriangle2D(float maximumPixelSize, const float p0[2], const float p1[2],
                                    const float p2[2])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawTriangle2D);
    call.size = maximumPixelSize;
    // The method takes no count, so the three corners are entered as one, which lets a test read
    // it like a drawLines2D record.
    call.count = 3;
    call.points2D = {float2(p0), float2(p1), float2(p2)};
}

void RecordingStd3d::drawTexturedTriangle2D(float maximumPixelSize,
                                            const float p0[2], const float t0[2],
                                            const float p1[2], const float t1[2],
                                            const float p2[2], const float t2[2])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawTexturedTriangle2D);
    call.size = maximumPixelSize;
    call.count = 3;
    call.points2D = {float2(p0), float2(p1), float2(p2)};
    // Runs parallel to the points: entry i is the texture coordinate of point i, though the
    // parameters alternate between the two.
    call.textureCoordinates2D = {float2(t0), float2(t1), float2(t2)};
}

void RecordingStd3d::drawPoint(const float point[3])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawPoint);
    // A count of 1 makes the record read like drawPoints with a single point.
    call.count = 1;
    call.points = {float3(point)};
}

void RecordingStd3d::drawPoints(int count, const float points[][3])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawPoints);
    call.count = count;
    appendRows(call.points, count, points);
}

void RecordingStd3d::drawSilhouetteEdge(const float p0[3], const float p1[3],
                                        const float normal0[3], const float normal1[3],
                                        float fade)
{
    // The count is not set here, since the operation takes none; the two ends are in points and
    // the two normals in normals, in parameter order.
    RecordedStd3dCall& call = record(Std3dOperation::DrawSilhouetteEdge);
    call.points = {float3(p0), float3(p1)};
    call.normals = {float3(normal0), float3(normal1)};
    call.fade = fade;
}

void RecordingStd3d::drawEdge(const float p0[3], const float p1[3],
                              const float normal0[3], const float normal1[3],
                              bool always, float fade)
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawEdge);
    call.points = {float3(p0), float3(p1)};
    call.normals = {float3(normal0), float3(normal1)};
    call.always = always;
    call.fade = fade;
}

void RecordingStd3d::drawTriangles(int count, const triangle3D_t triangles[])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawTriangles);
    call.count = count;
    const std::size_t n = copyable(count, triangles);
    // For a null array n is 0, and adding 0 to a null pointer is allowed in C++, so this assigns
    // an empty range.
    call.triangles.assign(triangles, triangles + n);
}

void RecordingStd3d::drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawTexturedTriangles);
    call.count = count;
    const std::size_t n = copyable(count, triangles);
    call.texturedTriangles.assign(triangles, triangles + n);
}

void RecordingStd3d::drawIndexedTriangles(int vertexCount, const float vertices[][6],
                                          int indexCount, const std::uint32_t indices[])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawIndexedTriangles);
    call.count = vertexCount;
    call.indexCount = indexCount;
    appendRows(call.indexedVertices, vertexCount, vertices);
    // Vertices and indices are limited separately, so a null vertex array does not keep the
    // indices from being recorded. Index values are not compared with the vertex count.
    const std::size_t n = copyable(indexCount, indices);
    call.indices.assign(indices, indices + n);
}

void RecordingStd3d::drawMesh(int vertexCount, int normalCount, std::uint16_t cornerCount, int indexCount,
                              const float vertices[][3], const float normals[][3],
                              const std::uint16_t corners[][2], const std::uint16_t indices[])
{
    RecordedStd3dCall& call = record(Std3dOperation::DrawMesh);
    call.count = vertexCount;
    call.normalCount = normalCount;
    call.cornerCount = cornerCount;
    call.indexCount = indexCount;
    appendRows(call.points, vertexCount, vertices);
    appendRows(call.normals, normalCount, normals);
    // The corner count is unsigned and cannot be negative, so only zero or a null array stops the
    // copy here. Each corner is a pair of 16-bit values, which appendRows, made for floats, does
    // not take.
    const std::size_t cornersToCopy = copyable(cornerCount, corners);
    for (std::size_t i = 0; i < cornersToCopy; ++i)
        call.corners.push_back({corners[i][0], corners[i][1]});
    const std::size_t n = copyable(indexCount, indices);
    call.indices.assign(indices, indices + n);
}

void RecordingStd3d::drawEdgeList(int vertexCount, int normalCount,
                                  int silhouetteCount, int featureCount, int lineCount,
                                  const float vertices[][3], const float normals[][3],
                                  const std::uint16_t edges[], bool featuresAlways, float fade)
{
    // All the counts are stored as passed, negative ones included; only the copying below limits
    // them.
    RecordedStd3dCall& call = record(Std3dOperation::DrawEdgeList);
    call.count = vertexCount;
    call.normalCount = normalCount;
    call.silhouetteCount = silhouetteCount;
    call.featureCount = featureCount;
    call.lineCount = lineCount;
    call.always = featuresAlways;
    call.fade = fade;
    appendRows(call.points, vertexCount, vertices);
    appendRows(call.normals, normalCount, normals);
    // Four indices per silhouette and feature edge, two per line.
    const long long edgeIndices = 4LL * std::max(silhouetteCount, 0) + 4LL * std::max(featureCount, 0)
                                + 2LL * std::max(lineCount, 0);
    // With 2 silhouette edges, 1 feature edge and 3 lines this copies 8 + 4 + 6 = 18 indices. A
    // negative count adds nothing instead of shortening the other groups, and the sum is made in
    // 64 bits so that large counts do not overflow an int. The array must hold that many entries;
    // a null one leaves the indices empty.
    if (edges != nullptr)
        call.indices.assign(edges, edges + edgeIndices);
}

} // namespace qvettest
