#pragma once

#include "CRyVector3f.h"
#include "IRyCRT.h"
#include "standard/layers/RyRecordArray.h"

#include <cstdint>

class CRyPointTree;
class IRyRenderingInterfaceStd3d;

// The shared geometry of library objects: flat-shaded triangles, textured
// triangles and lines, defined once and drawn for every object with the
// object's rotation and scale.
//
// While the template is open its vertices and face normals are welded in
// two point trees, so that equal points are stored once. The first bounds
// query or drawing compiles the trees into plain arrays and releases them;
// from then on the geometry cannot change. Compiling keeps the trees' index
// order, so the records stay valid.
//
// An object's transform turns a template point p into scale * R(p), R the
// rotation by angle degrees about the (normalised) axis: the rotation acts
// about the template's origin first, then the scale along the layer's axes.
// Normals are rotated only.
class CRyObjectTemplate {
public:
    struct Triangle {
        std::int32_t normal;
        std::int32_t vertex[3];
    };
    struct TexturedTriangle {
        std::int32_t normal;
        std::int32_t vertex[3];
        float texture[3][2];
    };
    struct Line {
        std::int32_t vertex[2];
    };

    // Records grow by this many at a time.
    static const int RECORD_STEP = 200;

    CRyObjectTemplate(IRyCRT* crt, int pool);
    ~CRyObjectTemplate();

    CRyObjectTemplate(const CRyObjectTemplate&) = delete;
    CRyObjectTemplate& operator=(const CRyObjectTemplate&) = delete;

    // After construction: false when the host refused a welding tree.
    bool isValid() const { return m_vertexPool != nullptr && m_normalPool != nullptr; }

    // 1 (printed and reported) when a material id is set already.
    int setMaterialID(int materialId);
    int materialId() const { return m_materialId; }

    // corners: x, y, z of corners a, b, c (textured: x, y, z, s, t each);
    // ends: x, y, z of both ends. 0, or 1 with a report when the template
    // is compiled (printed too), when a value is not finite, an array is
    // null for a positive count, or the host refuses memory; a refused call
    // adds nothing. A count of 0 or less adds nothing.
    int addTriangles(int count, const float corners[][9]);
    int addTexturedTriangles(int count, const float corners[][15]);
    int addLines(int count, const float ends[][6]);
    // The same by record size, for callers that take any of the three.
    int add(int count, const float corners[][9]) { return addTriangles(count, corners); }
    int add(int count, const float corners[][15]) { return addTexturedTriangles(count, corners); }
    int add(int count, const float ends[][6]) { return addLines(count, ends); }

    // Moves the geometry out of the welding trees; false, with the template
    // still open, when the host refuses the arrays.
    bool compile();
    bool isCompiled() const { return m_vertexPool == nullptr; }

    // The box of the transformed vertices; 1 with both corners 0 when there
    // are none (or the template cannot be compiled).
    int getBounds(float minimum[3], float maximum[3], const float scale[3], const float axis[3], float angle);
    // Each triangle, textured triangle and line in a call of its own, in
    // that order, around the origin the caller set. 1 when the template
    // cannot be compiled.
    int draw(IRyRenderingInterfaceStd3d* drawing, const float scale[3], const float axis[3], float angle);

    // Frees the trees and every array.
    void release();

    int vertexCount() const;
    int normalCount() const;
    // Compiled only.
    const float* vertex(int index) const { return m_vertices[index]; }
    const float* normal(int index) const { return m_normals[index]; }
    const RyRecordArray<Triangle>& triangles() const { return m_triangles; }
    const RyRecordArray<TexturedTriangle>& texturedTriangles() const { return m_texturedTriangles; }
    const RyRecordArray<Line>& lines() const { return m_lines; }

private:
    // An object's transform, taken once per drawing or bounds query.
    struct Transform {
        bool rotates;
        CRyVector3f::Rotation rotation;
        CRyVector3f scale;

        Transform(const float scale[3], const float axis[3], float angle);
        CRyVector3f point(const float p[3]) const;
        CRyVector3f direction(const float n[3]) const;
    };

    // 1 with the message when the geometry may no longer change.
    int refuseWhenCompiled(int line);
    // The point's index in the vertex tree; -1 when refused.
    int addVertex(const float point[3]);
    // The three corners into the vertex tree; false at the first refused.
    bool addCorners(std::int32_t indices[3], const float a[3], const float b[3], const float c[3]);
    // The face normal of a, b, c in the normal tree; -1 when refused.
    int addFaceNormal(const float a[3], const float b[3], const float c[3]);
    // After a refused call: forget what the call appended. Points it put
    // into the vertex tree stay there unused until compile drops them.
    void undo(int triangles, int texturedTriangles, int lines, int vertices, int line);
    // Drops vertices that no record uses and numbers the rest afresh.
    bool compact();
    void freeArrays();

    IRyCRT* m_crt;
    int m_pool;
    std::int32_t m_materialId;
    CRyPointTree* m_vertexPool;
    CRyPointTree* m_normalPool;
    float (*m_vertices)[3];
    std::int32_t m_vertexCount;
    float (*m_normals)[3];
    std::int32_t m_normalCount;
    // The vertices and normals of the object being drawn.
    float (*m_transformed)[3];
    RyRecordArray<Triangle> m_triangles;
    RyRecordArray<TexturedTriangle> m_texturedTriangles;
    RyRecordArray<Line> m_lines;
    bool m_unusedVertices;
};
