/*
 * Takes the place of a real drawing interface in a measurement: calls arrive through the virtual
 * methods, and several of them fold one or two of the values they receive into a running sum. The
 * caller reads that sum at the end, which ties the drawn data to an observable result. Indexed
 * triangles are also counted, so the amount of geometry can be compared between runs. The other
 * calls are accepted and dropped.
 */
#pragma once

#include "IRyRenderingInterfaceStd3d.h"

#include <cstdint>

// A drawing interface that draws nothing but reads one value of everything
// it is handed, so that the work of the caller cannot be optimised away and
// the cost of drawing stays out of the measurement. measureDetail answers
// the size it was told to.
class NullStd3d : public IRyRenderingInterfaceStd3d {
public:
    explicit NullStd3d(float size) : m_size(size) {}

    void setOrigin(const double origin[3]) override { sum += origin[0]; }
    // The points passed in are ignored, so the answered scale is the same for near and far, small
    // and large objects; the threshold is fixed at 1.
    void measureDetail(const float*, const float*, float, float* scale, float* threshold) override
    {
        *scale = m_size;
        *threshold = 1.0f;
    }
    // Reads the last point, and guards against an empty list, where count - 1 would index before
    // the array.
    void drawLines(int count, const float points[][3]) override { sum += count > 0 ? points[count - 1][0] : 0.0f; }
    void drawLines2D(float, int, const float[][2]) override {}
    void drawTriangle2D(float, const float*, const float*, const float*) override {}
    void drawTexturedTriangle2D(float, const float*, const float*, const float*, const float*, const float*,
                                const float*) override
    {
    }
    void drawPoint(const float point[3]) override { sum += point[0]; }
    void drawPoints(int, const float[][3]) override {}
    void drawSilhouetteEdge(const float p0[3], const float p1[3], const float*, const float*, float fade) override
    {
        sum += p0[0] + p1[2] + fade;
    }
    void drawEdge(const float p0[3], const float p1[3], const float*, const float*, bool, float fade) override
    {
        sum += p0[0] + p1[2] + fade;
    }
    void drawTriangles(int, const triangle3D_t[]) override {}
    void drawTexturedTriangles(int, const texturedtriangle3D_t[]) override {}
    void drawIndexedTriangles(int vertexCount, const float vertices[][6], int indexCount,
                              const std::uint32_t indices[]) override
    {
        vertexTotal += vertexCount;
        indexTotal += indexCount;
        // Reading the last vertex and the last index takes constant time whatever the mesh size.
        // Both counts must be positive, as either array may be empty.
        if (vertexCount > 0 && indexCount > 0) {
            sum += vertices[vertexCount - 1][5] + static_cast<float>(indices[indexCount - 1]);
        }
    }
    void drawMesh(int, int, std::uint16_t, int, const float[][3], const float[][3], const std::uint16_t[][2],
                  const std::uint16_t[]) override
    {
    }
    void drawEdgeList(int, int, int, int, int, const float[][3], const float[][3], const std::uint16_t[], bool,
                      float) override
    {
    }

    // The totals run over the whole life of the object; nothing here resets them.
    double sum = 0.0;
    long long vertexTotal = 0;
    long long indexTotal = 0;

private:
    float m_size;
};
