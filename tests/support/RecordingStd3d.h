#pragma once

#include "IRyRenderingInterfaceStd3d.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvettest {

// The operations of the drawing contract, one per slot after the destructor.
enum class Std3dOperation {
    SetOrigin,
    MeasureDetail,
    DrawLines,
    DrawLines2D,
    DrawTriangle2D,
    DrawTexturedTriangle2D,
    DrawPoint,
    DrawPoints,
    DrawSilhouetteEdge,
    DrawEdge,
    DrawTriangles,
    DrawTexturedTriangles,
    DrawIndexedTriangles,
    DrawMesh,
    DrawEdgeList,
};

// The operation's name as it is spelled in the interface, for messages.
const char* std3dOperationName(Std3dOperation operation);

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Double3 = std::array<double, 3>;

// One call with copies of everything it was handed. Only the members that the
// operation has are filled; the rest stay empty or zero. Positions are kept
// as given, relative to `origin`, the origin in force when the call was made.
struct RecordedStd3dCall {
    Std3dOperation operation = Std3dOperation::SetOrigin;
    Double3 origin{};

    // drawLines, drawPoint(s), edge end points (p0, p1), measureDetail's
    // p0 and p1, the vertex arrays of drawMesh and drawEdgeList.
    std::vector<Float3> points;
    // Edge face normals (normal0, normal1); the normal arrays of drawMesh and
    // drawEdgeList.
    std::vector<Float3> normals;
    // drawLines2D and the 2D triangles, and their texture coordinates.
    std::vector<Float2> points2D;
    std::vector<Float2> textureCoordinates2D;

    std::vector<triangle3D_t> triangles;
    std::vector<texturedtriangle3D_t> texturedTriangles;

    // drawIndexedTriangles: each vertex as handed over, normal then position.
    std::vector<std::array<float, 6>> indexedVertices;
    // drawIndexedTriangles and drawMesh indices; drawEdgeList's edge array.
    std::vector<std::uint32_t> indices;
    // drawMesh corners, (vertex index, normal index).
    std::vector<std::array<std::uint16_t, 2>> corners;

    // The counts exactly as passed, also when they disagree with the arrays.
    int count = 0;          // point, triangle or vertex count of the call
    int normalCount = 0;    // drawMesh, drawEdgeList
    int cornerCount = 0;    // drawMesh
    int indexCount = 0;     // drawMesh, drawIndexedTriangles
    int silhouetteCount = 0;
    int featureCount = 0;
    int lineCount = 0;

    float size = 0.0f;      // measureDetail's size, the 2D calls' maximum pixel size
    float fade = 0.0f;
    bool always = false;    // drawEdge's always, drawEdgeList's featuresAlways

    // The answers measureDetail gave.
    float answeredScale = 0.0f;
    float answeredThreshold = 0.0f;
};

// A drawing interface that draws nothing and keeps every call in order, so
// that what a dataset draws can be checked without a graphics device.
//
// measureDetail answers the unmeasured scale and the configured threshold
// unless a measure is installed; datasets that pick a level of detail can be
// steered through setDetailMeasure.
class RecordingStd3d : public IRyRenderingInterfaceStd3d {
public:
    using DetailMeasure = std::function<float(const float p0[3], const float p1[3], float size)>;

    RecordingStd3d() = default;
    ~RecordingStd3d() override = default;

    RecordingStd3d(const RecordingStd3d&) = delete;
    RecordingStd3d& operator=(const RecordingStd3d&) = delete;

    // Configuration of measureDetail's answers.
    void setDetailThreshold(float threshold) { m_detailThreshold = threshold; }
    void setDetailMeasure(DetailMeasure measure) { m_detailMeasure = std::move(measure); }

    // Queries.
    const std::vector<RecordedStd3dCall>& calls() const { return m_calls; }
    std::size_t callCount() const { return m_calls.size(); }
    std::size_t countOf(Std3dOperation operation) const;
    std::vector<const RecordedStd3dCall*> callsOf(Std3dOperation operation) const;
    // The origin in force now (zero before the first setOrigin).
    const Double3& currentOrigin() const { return m_origin; }
    // Every point of drawPoint and drawPoints, in world coordinates (origin
    // plus offset, in double precision), in the order drawn.
    std::vector<Double3> pointsInWorld() const;
    // Every segment of drawLines in world coordinates, two points each.
    std::vector<Double3> linePointsInWorld() const;
    // Triangles drawn by drawTriangles, drawTexturedTriangles,
    // drawIndexedTriangles (index count / 3) and drawMesh (index count / 3).
    std::size_t triangleCount() const;
    // The operations in call order, "setOrigin drawPoints ..." for messages.
    std::string describe() const;

    // Forgets the calls; keeps the origin and the detail configuration.
    void clear() { m_calls.clear(); }

    // IRyRenderingInterfaceStd3d
    void setOrigin(const double origin[3]) override;
    void measureDetail(const float p0[3], const float p1[3], float size,
                       float* scale, float* threshold) override;
    void drawLines(int pointCount, const float points[][3]) override;
    void drawLines2D(float maximumPixelSize, int pointCount, const float points[][2]) override;
    void drawTriangle2D(float maximumPixelSize, const float p0[2], const float p1[2],
                        const float p2[2]) override;
    void drawTexturedTriangle2D(float maximumPixelSize,
                                const float p0[2], const float t0[2],
                                const float p1[2], const float t1[2],
                                const float p2[2], const float t2[2]) override;
    void drawPoint(const float point[3]) override;
    void drawPoints(int count, const float points[][3]) override;
    void drawSilhouetteEdge(const float p0[3], const float p1[3],
                            const float normal0[3], const float normal1[3],
                            float fade) override;
    void drawEdge(const float p0[3], const float p1[3],
                  const float normal0[3], const float normal1[3],
                  bool always, float fade) override;
    void drawTriangles(int count, const triangle3D_t triangles[]) override;
    void drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[]) override;
    void drawIndexedTriangles(int vertexCount, const float vertices[][6],
                              int indexCount, const std::uint32_t indices[]) override;
    void drawMesh(int vertexCount, int normalCount, std::uint16_t cornerCount, int indexCount,
                  const float vertices[][3], const float normals[][3],
                  const std::uint16_t corners[][2], const std::uint16_t indices[]) override;
    void drawEdgeList(int vertexCount, int normalCount,
                      int silhouetteCount, int featureCount, int lineCount,
                      const float vertices[][3], const float normals[][3],
                      const std::uint16_t edges[], bool featuresAlways, float fade) override;

private:
    RecordedStd3dCall& record(Std3dOperation operation);

    std::vector<RecordedStd3dCall> m_calls;
    Double3 m_origin{};
    float m_detailThreshold = 1.0f;
    DetailMeasure m_detailMeasure;
};

} // namespace qvettest
