#pragma once

#include "BRyDataset.h"

#include <cstdint>

class CRyKorvelScratch;

// One reinforcing bar: a polyline of n points with a bar radius and a bend
// radius at each inner point. The bend geometry (bend angles, bend-plane
// normals, arc centres, tangent lengths) is computed once at construction,
// each bend radius limited so that neighbouring bends fit on their legs.
// Drawn small, the bar is its centre line; larger, a tube of 4 to 16 sides
// bent around its arcs and closed by end caps, as one indexed triangle list.
class CRyDatasetKorvelRebar : public BRyDataset {
public:
    // The five arrays share one block of 44 n - 64 bytes.
    static std::int64_t blockBytes(std::int64_t pointCount) { return 44 * pointCount - 64; }

    // Interior angles below this are legs that turn back on themselves;
    // above kStraightOn they go straight on.
    static constexpr float kReversal = 0.001f;
    static constexpr float kStraightOn = 3.1405928f;
    static constexpr int kMostSides = 16;
    static constexpr int kMostSidesOfLongBars = 6;
    static constexpr int kLongBarPoints = 100;
    static constexpr float kLargestMeasure = 100000.0f;

    // What a tube of a given number of sides holds.
    struct TubeCounts {
        std::int64_t rings;    // T: tube rings and the two cap rings
        std::int64_t vertices; // V = T x sides
        std::int64_t indices;  // I = 6 x sides x (T - 2) - 12
    };

    // points: pointCount world points; bendRadii: one per point, those of
    // the first and last point unused. The caller has checked the input: at
    // least two points, all finite, and a radius not below 0. scratch: the
    // layer's drawing memory, which outlives the bar.
    CRyDatasetKorvelRebar(int itemId, int materialId, double radius, int pointCount, const double points[][3],
                          const double bendRadii[], CRyKorvelScratch* scratch);
    ~CRyDatasetKorvelRebar() override;

    CRyDatasetKorvelRebar(const CRyDatasetKorvelRebar&) = delete;
    CRyDatasetKorvelRebar& operator=(const CRyDatasetKorvelRebar&) = delete;

    // False when the host refused the block.
    bool isValid() const { return m_points != nullptr; }

    // True when two consecutive points are one as offsets from the first:
    // such a leg has no direction, its bends are straight on, and a layer
    // keeps no such bar.
    bool hasEmptyLeg() const;
    // Every point grown by the radius, in world coordinates.
    void getBoundingBox(double minimum[3], double maximum[3]) const;

    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    using BRyDataset::setMaterialId;

    float radius() const { return m_radius; }
    int pointCount() const { return m_pointCount; }
    const double* origin() const { return m_origin; }
    const float* point(int k) const { return m_points[k]; }
    // Bend i belongs to inner point i + 1.
    const float* bendNormal(int i) const { return m_bendNormals[i]; }
    const float* arcCentre(int i) const { return m_arcCentres[i]; }
    float tangentLength(int i) const { return m_tangentLengths[i]; }
    // Deflection: 0 straight on, pi a full reversal.
    float bendAngle(int i) const { return m_bendAngles[i]; }

    // The sides a tube drawn with requested sides has, and its counts.
    int sidesFor(int requested) const;
    TubeCounts tubeCounts(int sides) const;
    // The arc steps of bend i at that many sides.
    int stepsOf(int bend, int sides) const;

private:
    void computeBends(const double bendRadii[]);
    void drawPolyline(IRyRenderingInterfaceStd3d* drawing);
    // False when no buffer could be had for the tube.
    bool drawTube(IRyRenderingInterfaceStd3d* drawing, int requested);
    void reportError(int line) const;

    float m_radius;
    std::int32_t m_pointCount;
    double m_origin[3];
    float (*m_points)[3];
    float (*m_bendNormals)[3];
    float (*m_arcCentres)[3];
    float* m_tangentLengths;
    float* m_bendAngles;
    CRyKorvelScratch* m_scratch;
};
