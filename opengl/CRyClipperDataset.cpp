/*
 * Collects line segments as float points around one double-precision origin and later draws them
 * all in a single call. The segments sit in one host-allocated array that grows in fixed steps and
 * goes back to the host in the destructor. One origin serves the whole set, whenever it was given.
 */
#include "opengl/CRyClipperDataset.h"

#include "IRyCRT.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "opengl/RyHostBlock.h"

#include <limits>

namespace {

// drawLines takes the point count as an int: two points per segment.
const std::uint32_t kMostSegments = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max() / 2);

} // namespace

CRyClipperDataset::CRyClipperDataset(IRyCRT* crt, int pool)
    : BRyDataset(0, -1),
      m_origin{0.0, 0.0, 0.0},
      m_segmentCount(0),
      m_segmentCapacity(0),
      m_segments(nullptr),
      m_crt(crt),
      m_pool(pool)
{
}

CRyClipperDataset::~CRyClipperDataset()
{
    ryhostblock::release(m_crt, m_pool, m_segments, __FILE__, __LINE__);
}

// Segments already stored are not adjusted, so a new origin shifts all of them when drawn.
void CRyClipperDataset::setOrigin(const double origin[3])
{
    if (origin == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        m_origin[k] = origin[k];
    }
}

void CRyClipperDataset::addSegment(const float start[3], const float end[3])
{
    if (start == nullptr || end == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    // Capacity runs 0, 170, 340, so the 171st segment causes the second growth.
    if (m_segmentCount == m_segmentCapacity) {
        // Keeps the point count within an int: 1073741823 segments would make 2147483646 points.
        if (m_segmentCapacity > kMostSegments - SEGMENT_GROWTH) {
            ryhostblock::report(m_crt, __FILE__, __LINE__);
            return;
        }
        const std::uint32_t grown = m_segmentCapacity + SEGMENT_GROWTH;
        float(*moved)[6] = ryhostblock::reallocate(m_crt, m_pool, m_segments, grown, __FILE__, __LINE__);
        if (moved == nullptr) {
            // The old array is still ours with every earlier segment.
            ryhostblock::report(m_crt, __FILE__, __LINE__);
            return;
        }
        // Pointer and capacity change only after success, so they keep describing the same array.
        m_segments = moved;
        m_segmentCapacity = grown;
    }
    float* target = m_segments[m_segmentCount];
    for (int k = 0; k < 3; ++k) {
        target[k] = start[k];
        target[3 + k] = end[k];
    }
    ++m_segmentCount;
}

int CRyClipperDataset::drawEdges(IRyRenderingInterfaceStd3d*, int, int)
{
    return 0;
}

int CRyClipperDataset::draw(IRyRenderingInterfaceStd3d* drawing)
{
    if (drawing == nullptr) {
        return 0;
    }
    drawing->setOrigin(m_origin);
    // Each segment is two consecutive points of three floats.
    const float(*points)[3] = reinterpret_cast<const float(*)[3]>(m_segments);
    // Three segments give six points; if none was ever added, the count is 0 and the array null.
    drawing->drawLines(static_cast<int>(2 * m_segmentCount), points);
    return 0;
}
