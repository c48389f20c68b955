#pragma once

#include "BRyDataset.h"
#include "opengl/IRenderingInterfaceStd3dClipperCB.h"

#include <cstdint>

class IRyCRT;

// The section lines of one dataset that straddles dynamic clipping planes:
// the clipper fills it during collection, and it is drawn later as lines
// under the section-line item of its region layer. It is a dataset of no
// layer (item id 0, material id -1) owned by the region layer.
class CRyClipperDataset : public IRenderingInterfaceStd3dClipperCB, public BRyDataset {
public:
    // The segment array grows by this many segments at a time.
    enum { SEGMENT_GROWTH = 170 };

    CRyClipperDataset(IRyCRT* crt, int pool);
    ~CRyClipperDataset() override;

    CRyClipperDataset(const CRyClipperDataset&) = delete;
    CRyClipperDataset& operator=(const CRyClipperDataset&) = delete;

    // IRenderingInterfaceStd3dClipperCB
    void setOrigin(const double origin[3]) override;
    // Appends the segment; when the host cannot grow the array the segment
    // is dropped with an error report and the earlier ones stay.
    void addSegment(const float start[3], const float end[3]) override;

    // BRyDataset: no edges; the surfaces are the segments as lines.
    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    const double* origin() const { return m_origin; }
    std::uint32_t segmentCount() const { return m_segmentCount; }
    std::uint32_t segmentCapacity() const { return m_segmentCapacity; }
    // Segment i as start x, y, z, end x, y, z relative to the origin; null
    // outside 0..segmentCount()-1.
    const float* segment(std::uint32_t i) const { return i < m_segmentCount ? m_segments[i] : nullptr; }

private:
    double m_origin[3];
    std::uint32_t m_segmentCount;
    std::uint32_t m_segmentCapacity;
    float (*m_segments)[6];

    IRyCRT* m_crt;
    int m_pool;
};
