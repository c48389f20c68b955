/*
 * Keeps the display settings of a rendering-device context together with its own copy of the
 * background picture, and lets the drawing side read them through the inline getters of the class.
 * Depending on the setting, a setter calls applySettings, settingsChanged or neither; both come
 * from the derived context. The interface getters write through pointers that may be null. A
 * result of 1 means that a background could not be stored. The background block comes from the
 * host allocator, belongs to this object and is replaced whole, so a pointer obtained from
 * backgroundPixels() goes stale when the background is replaced.
 */
#include "opengl/CRyRenderingInterfaceOpenGLSettings.h"

#include "opengl/RyHostBlock.h"

#include <cstring>

namespace {

// Four bytes per pixel, alpha last; read as one uint32 on a little-endian machine this is
// 0xFF000000.
const std::uint8_t kOpaqueBlack[4] = {0, 0, 0, 255};

} // namespace

// The pixel allocation has to use the parameters crt and pool: the class declares m_crt and m_pool
// last, so both members are still unset when m_backgroundPixels is initialised.
CRyRenderingInterfaceOpenGLSettings::CRyRenderingInterfaceOpenGLSettings(IRyCRT* crt, int pool)
    : m_backgroundWidth(1),
      m_backgroundHeight(1),
      m_backgroundPixels(ryhostblock::allocate<std::uint8_t>(crt, pool, 4, __FILE__, __LINE__)),
      m_antialiasing(0),
      m_showRegions(0),
      m_hardware(1),
      m_doubleBuffer(1),
      m_partialUpdates(1),
      m_preemptiveUpdates(0),
      m_statistics(),
      m_crt(crt),
      m_pool(pool)
{
    // A refused allocation leaves the pointer null and the object constructed; isValid() tells the
    // owner.
    if (m_backgroundPixels != nullptr) {
        std::memcpy(m_backgroundPixels, kOpaqueBlack, 4);
    }
}

CRyRenderingInterfaceOpenGLSettings::~CRyRenderingInterfaceOpenGLSettings()
{
    ryhostblock::release(m_crt, m_pool, m_backgroundPixels, __FILE__, __LINE__);
}

int CRyRenderingInterfaceOpenGLSettings::setBackgroundColor(const std::uint32_t* colour)
{
    if (colour == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return 1;
    }
    // A block that is already 1 x 1 is overwritten in place. After a 640 x 480 image, the
    // 1,228,800-byte block is exchanged for one of 4 bytes.
    if (m_backgroundWidth != 1 || m_backgroundHeight != 1 || m_backgroundPixels == nullptr) {
        // A one-pixel block the host refuses leaves the colour in the first
        // pixel of the old block, which is shown as 1 x 1 from now on.
        std::uint8_t* pixel = ryhostblock::allocate<std::uint8_t>(m_crt, m_pool, 4, __FILE__, __LINE__);
        if (pixel != nullptr) {
            ryhostblock::release(m_crt, m_pool, m_backgroundPixels, __FILE__, __LINE__);
            m_backgroundPixels = pixel;
        } else {
            ryhostblock::report(m_crt, __FILE__, __LINE__);
        }
        // With neither a new nor an old block there is nowhere to put the colour, so the call
        // fails before the size is touched.
        if (m_backgroundPixels == nullptr) {
            return 1;
        }
        m_backgroundWidth = 1;
        m_backgroundHeight = 1;
    }
    std::memcpy(m_backgroundPixels, colour, 4);
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getBackgroundColor(std::uint32_t* colour)
{
    // Yields the first pixel, whatever the size of the background; the result is 0 even when
    // nothing was written.
    if (colour != nullptr && m_backgroundPixels != nullptr) {
        std::memcpy(colour, m_backgroundPixels, 4);
    }
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::setBackgroundImage(int width, int height, const std::uint8_t* pixels)
{
    // The byte count is checked in 64 bits: width x height x 4 overflows an
    // int32 long before memory runs out.
    const std::uint64_t count = width > 0 && height > 0
                                    ? static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u
                                    : 0;
    // A count of 0 stands for a side that is zero or negative. 40000 x 40000 pixels give
    // 6,400,000,000 bytes, and even two sides of 2^31 - 1 stay below 2^64, so the product cannot
    // wrap.
    if (count == 0 || pixels == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return 1;
    }
    // The copy is complete before the old block goes: a refusal leaves the current background and
    // its size intact, and pixels may even point into that background.
    std::uint8_t* copy = ryhostblock::allocate<std::uint8_t>(m_crt, m_pool, count, __FILE__, __LINE__);
    if (copy == nullptr) {
        return 1;
    }
    std::memcpy(copy, pixels, static_cast<std::size_t>(count));
    ryhostblock::release(m_crt, m_pool, m_backgroundPixels, __FILE__, __LINE__);
    m_backgroundPixels = copy;
    m_backgroundWidth = width;
    m_backgroundHeight = height;
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::setAntialiasing(bool on)
{
    // Unlike the pixel-format switches, an unchanged value causes no call to settingsChanged.
    if ((m_antialiasing != 0) != on) {
        m_antialiasing = on ? 1 : 0;
        settingsChanged();
    }
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getAntialiasing(bool* on)
{
    if (on != nullptr) {
        *on = m_antialiasing != 0;
    }
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::setShowRegions(bool on)
{
    if ((m_showRegions != 0) != on) {
        settingsChanged();
        m_showRegions = on ? 1 : 0;
    }
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getShowRegions(bool* on)
{
    if (on != nullptr) {
        *on = m_showRegions != 0;
    }
    return 0;
}

// The three pixel-format switches rebind the view even when unchanged, so a
// host can ask for a fresh binding.
int CRyRenderingInterfaceOpenGLSettings::setHardware(bool on)
{
    // Stored before the call, so that an applySettings reading hardware() finds the new value.
    m_hardware = on ? 1 : 0;
    applySettings();
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getHardware(bool* on)
{
    if (on != nullptr) {
        *on = m_hardware != 0;
    }
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::setDoubleBuffer(bool on)
{
    m_doubleBuffer = on ? 1 : 0;
    applySettings();
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getDoubleBuffer(bool* on)
{
    if (on != nullptr) {
        *on = m_doubleBuffer != 0;
    }
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::setPartialUpdates(bool on)
{
    m_partialUpdates = on ? 1 : 0;
    applySettings();
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getPartialUpdates(bool* on)
{
    if (on != nullptr) {
        *on = m_partialUpdates != 0;
    }
    return 0;
}

// Read at the next beginDrawRequest; the view keeps its binding.
int CRyRenderingInterfaceOpenGLSettings::setPreemptiveUpdates(bool on)
{
    m_preemptiveUpdates = on ? 1 : 0;
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getPreemptiveUpdates(bool* on)
{
    if (on != nullptr) {
        *on = m_preemptiveUpdates != 0;
    }
    return 0;
}

int CRyRenderingInterfaceOpenGLSettings::getStatistics(int* objects, int* reserved, int* lines, int* triangles,
                                                       double* collectionSeconds, double* executionSeconds,
                                                       double* lineTime, double* triangleTime, double* setupTime,
                                                       double* edgeListTime, double* meshTime, double* materialTime)
{
    const statistics_t& s = m_statistics;
    // Generic because the outputs are a mix of int and double; a null pointer means the caller
    // does not want that value.
    auto put = [](auto* out, auto value) {
        if (out != nullptr) {
            *out = value;
        }
    };
    put(objects, s.objectsDrawn);
    put(reserved, s.reserved);
    put(lines, s.linesDrawn);
    put(triangles, s.trianglesDrawn);
    // The two durations are worked out from the time stamps at each call. Collection ends at
    // executionBegun and execution starts at drawingBegun, so a gap between those stamps counts in
    // neither. Without m_crt both outputs stay untouched.
    if (collectionSeconds != nullptr && m_crt != nullptr) {
        *collectionSeconds = m_crt->elapsed(&s.requestBegun, &s.executionBegun);
    }
    if (executionSeconds != nullptr && m_crt != nullptr) {
        *executionSeconds = m_crt->elapsed(&s.drawingBegun, &s.executionEnded);
    }
    put(lineTime, s.lineTime);
    put(triangleTime, s.triangleTime);
    put(setupTime, s.setupTime);
    put(edgeListTime, s.edgeListTime);
    put(meshTime, s.meshTime);
    put(materialTime, s.materialTime);
    return 0;
}
