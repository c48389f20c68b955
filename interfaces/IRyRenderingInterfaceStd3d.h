#pragma once

#include <cstddef>
#include <cstdint>

// One triangle as a dataset hands it to the drawing interface: the three
// positions, then the three vertex normals, not interleaved.
struct triangle3D_t {
    float position[3][3];
    float normal[3][3];

    triangle3D_t()
        : position{}, normal{}
    {
    }
};

// A triangle with a texture coordinate pair (s, t) per vertex after the
// normals.
struct texturedtriangle3D_t {
    float position[3][3];
    float normal[3][3];
    float texture[3][2];

    texturedtriangle3D_t()
        : position{}, normal{}, texture{}
    {
    }
};

// Drawing code on the other side reads these records as flat float arrays.
static_assert(sizeof(triangle3D_t) == 18 * sizeof(float), "triangle3D_t is 18 floats");
static_assert(sizeof(texturedtriangle3D_t) == 24 * sizeof(float), "texturedtriangle3D_t is 24 floats");
static_assert(offsetof(texturedtriangle3D_t, texture) == 18 * sizeof(float), "texture coordinates follow the normals");

// The one drawing contract: every dataset draws its surfaces and edges
// through it and never touches the graphics system. Implemented by the OpenGL
// drawing interface, the section-line clipper and the picking device.
//
// Coordinates are floats relative to the origin last given to setOrigin, so
// that large world coordinates keep their precision; a dataset begins every
// drawing with setOrigin. Nothing here answers a result apart from the two
// out-parameters of measureDetail. The declaration order is the slot order.
//
// Argument forms: an indexed-triangle vertex is six floats, the normal first
// and then the position; a mesh corner pairs a vertex index with a normal
// index (in that order); an edge-list edge is four indices (vertex 0,
// vertex 1, normal of face 0, normal of face 1) and an edge-list line two
// vertex indices.
class IRyRenderingInterfaceStd3d {
public:
    // What measureDetail answers as scale when the current projection is
    // neither perspective nor orthographic.
    static constexpr float UNMEASURED_DETAIL_SCALE = 10000.0f;

    virtual ~IRyRenderingInterfaceStd3d() {}                                                     // slot 0

    virtual void setOrigin(const double origin[3]) = 0;                                          // slot 1

    // scale: the implementation's measure of the on-screen size of the
    // segment p0-p1 of the given width; threshold: the current detail
    // threshold. Datasets choose their level of detail from scale * threshold.
    virtual void measureDetail(const float p0[3], const float p1[3], float size,
                               float* scale, float* threshold) = 0;                              // slot 2

    // pointCount points taken in pairs, one segment per pair.
    virtual void drawLines(int pointCount, const float points[][3]) = 0;                         // slot 3

    // Screen-aligned geometry in pixels around the origin.
    virtual void drawLines2D(float maximumPixelSize, int pointCount, const float points[][2]) = 0; // slot 4
    virtual void drawTriangle2D(float maximumPixelSize, const float p0[2], const float p1[2],
                                const float p2[2]) = 0;                                          // slot 5
    virtual void drawTexturedTriangle2D(float maximumPixelSize,
                                        const float p0[2], const float t0[2],
                                        const float p1[2], const float t1[2],
                                        const float p2[2], const float t2[2]) = 0;               // slot 6

    virtual void drawPoint(const float point[3]) = 0;                                            // slot 7
    virtual void drawPoints(int count, const float points[][3]) = 0;                             // slot 8

    // Drawn when exactly one of the two face normals faces the viewer. fade
    // runs from 0 (the material's base colour) to 1 (its edge colour).
    virtual void drawSilhouetteEdge(const float p0[3], const float p1[3],
                                    const float normal0[3], const float normal1[3],
                                    float fade) = 0;                                             // slot 9
    // Drawn when always is set or either face normal faces the viewer.
    virtual void drawEdge(const float p0[3], const float p1[3],
                          const float normal0[3], const float normal1[3],
                          bool always, float fade) = 0;                                          // slot 10

    virtual void drawTriangles(int count, const triangle3D_t triangles[]) = 0;                   // slot 11
    virtual void drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[]) = 0;   // slot 12

    virtual void drawIndexedTriangles(int vertexCount, const float vertices[][6],
                                      int indexCount, const std::uint32_t indices[]) = 0;        // slot 13

    // Triangles over corners; each corner pairs a vertex with a normal.
    virtual void drawMesh(int vertexCount, int normalCount, std::uint16_t cornerCount, int indexCount,
                          const float vertices[][3], const float normals[][3],
                          const std::uint16_t corners[][2], const std::uint16_t indices[]) = 0;  // slot 14

    // edges holds the silhouette edges, then the feature edges (four indices
    // each), then the lines (two indices each). Silhouette edges follow
    // drawSilhouetteEdge, feature edges drawEdge with always =
    // featuresAlways; lines are always drawn.
    virtual void drawEdgeList(int vertexCount, int normalCount,
                              int silhouetteCount, int featureCount, int lineCount,
                              const float vertices[][3], const float normals[][3],
                              const std::uint16_t edges[], bool featuresAlways, float fade) = 0; // slot 15
};
