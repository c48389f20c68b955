#pragma once

#include "BRyDataset.h"
#include "structural/RyKorvelBoltRecords.h"

class IBoltLayer;
class IRyCRT;

// One bolt of a bolt layer: a frame and a list of parts from which every
// drawing generates the solids (a hexagonal head with a round shank, flat
// washers, hexagonal nuts with a round hole, slotted prisms) and their
// feature and silhouette edges at a level of detail chosen from the bolt's
// size on screen. Nothing is cached between drawings; each part is built in
// fixed buffers of the pass and handed over as one indexed triangle list.
class CRyDatasetKorvelBolt : public BRyDataset {
public:
    // Head and nut corner radius per across-flats: 1 / cos 30 degrees / 2.
    static constexpr float kCornerPerAcrossFlats = 0.5f * 1.1547005f;
    // No part has more segments than this.
    static constexpr int kMostSegments = 48;
    // What one part may need at the most.
    static constexpr int kMostPartVertices = 8 * kMostSegments;
    static constexpr int kMostPartIndices = 24 * kMostSegments;
    // Slot outlines have room for this many points in each vertex group.
    static constexpr int kSlotGroupRoom = 26;

    // The segment counts and edge fade of one level of detail.
    struct Level {
        bool lineOnly;     // the surface pass draws one line along the axis
        bool edges;        // the edge pass draws anything
        int washerSegments;
        int roundSegments; // shanks and nut holes
        float fade;
    };

    // layer: the bolt's layer, which outlives it.
    CRyDatasetKorvelBolt(IBoltLayer* layer, int itemId, int materialId);
    ~CRyDatasetKorvelBolt() override;

    CRyDatasetKorvelBolt(const CRyDatasetKorvelBolt&) = delete;
    CRyDatasetKorvelBolt& operator=(const CRyDatasetKorvelBolt&) = delete;

    // False when the host refused the frame.
    bool isValid() const { return m_frame != nullptr; }

    // The bolt axis becomes x axis x y axis; nothing is normalised.
    void setFrame(const float position[3], const float xAxis[3], const float yAxis[3]);
    // Appends one part; 1 when the host refused the longer list, which
    // leaves the parts as they were.
    int addPart(int type, const float values[5]);
    // The axial range, the maximum diameter and the radial reach of the
    // parts; 1 for a bolt without parts.
    int computeExtents();
    // The box in world coordinates around every part as the extents last
    // found them. A bolt whose extents were never computed (or whose
    // diameters are all 0) is reported and boxed at its position.
    void getBounds(double minimum[3], double maximum[3]) const;

    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    using BRyDataset::setMaterialId;
    const boltframe_t& frame() const { return *m_frame; }
    // The largest distance of any part's outline from the axis, per unit of
    // the axes.
    float radialReach() const { return m_radialReach; }

    // The levels of the two passes at a measured size.
    static Level surfaceLevel(float size);
    static Level edgeLevel(float size, int force);

private:
    // The measured size of the bolt on screen, after setting the origin.
    float measure(IRyRenderingInterfaceStd3d* drawing) const;

    IBoltLayer* m_layer;
    boltframe_t* m_frame;
    float m_radialReach;
};
