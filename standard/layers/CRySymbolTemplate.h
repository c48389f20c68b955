#pragma once

#include "IRyCRT.h"
#include "standard/layers/RyRecordArray.h"

#include <cstdint>

// The figure of a symbol: flat triangles, textured triangles and lines over
// 2D vertices given in pixels around the symbol's location. Corners are
// shared by exact equality of both coordinates; vertex indices are 16-bit,
// so a template holds at most 32767 distinct vertices. A template takes
// geometry at any time, also while symbols use it.
class CRySymbolTemplate {
public:
    struct Vertex {
        float position[2];
    };
    struct Triangle {
        std::int16_t vertex[3];
    };
    struct TexturedTriangle {
        std::int16_t vertex[3];
        float texture[3][2];
    };
    struct Line {
        std::int16_t vertex[2];
    };

    static const int MAX_VERTICES = 32767;
    static const int VERTEX_STEP = 20;
    static const int RECORD_STEP = 200;

    CRySymbolTemplate(IRyCRT* crt, int pool) : m_crt(crt), m_pool(pool), m_materialId(0) {}
    ~CRySymbolTemplate();

    CRySymbolTemplate(const CRySymbolTemplate&) = delete;
    CRySymbolTemplate& operator=(const CRySymbolTemplate&) = delete;

    // 1 (printed and reported) when a material id is set already.
    int setMaterialID(int materialId);
    int materialId() const { return m_materialId; }

    // corners: x, y of corners a, b, c (textured: x, y, s, t each); ends:
    // x, y of both ends. 0, or 1 with a report when a value is not finite,
    // the template would pass its vertex limit, or the host refuses memory;
    // a refused call adds nothing. A count of 0 or less adds nothing.
    int addTriangles(int count, const float corners[][6]);
    int addTexturedTriangles(int count, const float corners[][12]);
    int addLines(int count, const float ends[][4]);
    // The same by record size, for callers that take any of the three.
    int add(int count, const float corners[][6]) { return addTriangles(count, corners); }
    int add(int count, const float corners[][12]) { return addTexturedTriangles(count, corners); }
    int add(int count, const float ends[][4]) { return addLines(count, ends); }

    // The extent of the vertices, all four 0 without vertices.
    void getBounds(double* minimumX, double* minimumY, double* maximumX, double* maximumY) const;

    const RyRecordArray<Vertex>& vertices() const { return m_vertices; }
    const RyRecordArray<Triangle>& triangles() const { return m_triangles; }
    const RyRecordArray<TexturedTriangle>& texturedTriangles() const { return m_texturedTriangles; }
    const RyRecordArray<Line>& lines() const { return m_lines; }

private:
    // What a call adds, kept so that a refused call can be taken back.
    struct Counts {
        int vertices;
        int triangles;
        int texturedTriangles;
        int lines;
    };

    Counts counts() const;
    // 1 after a report, with everything since before taken back.
    int refuse(const Counts& before, int line);
    // Room for count records of array and up to corners new vertices.
    template <class Record>
    bool reserve(RyRecordArray<Record>& array, int count, int corners);
    // The index of the first vertex equal to (x, y), appended when there is
    // none; -1 when the template is full.
    int weld(float x, float y);

    IRyCRT* m_crt;
    int m_pool;
    std::int32_t m_materialId;
    RyRecordArray<Vertex> m_vertices;
    RyRecordArray<Triangle> m_triangles;
    RyRecordArray<TexturedTriangle> m_texturedTriangles;
    RyRecordArray<Line> m_lines;
};
