#pragma once

#include "CRyRect.h"
#include "opengl/DrawRequestRegion.h"
#include "opengl/RyOwnedList.h"

#include <cstdint>

class IRyCRT;

// What a rendering-device context collects for one frame and then executes:
// the rectangle of the view, flags copied from the settings, a copy of the
// background, and one region per invalidated rectangle. The context owns
// one request and reuses it frame after frame: it is empty after
// construction and after clear.
class DrawRequest {
public:
    DrawRequest(IRyCRT* crt, int pool);
    ~DrawRequest();

    DrawRequest(const DrawRequest&) = delete;
    DrawRequest& operator=(const DrawRequest&) = delete;

    // False when the host refused the region list.
    bool isValid() const { return m_regions.isValid(); }

    // The whole area of the view, window pixels.
    const CRyRect& getRectangle() const { return m_rectangle; }
    void setRectangle(const CRyRect& rectangle) { m_rectangle = rectangle; }
    bool getFullRedraw() const { return m_fullRedraw != 0; }
    void setFullRedraw(bool on) { m_fullRedraw = on ? 1 : 0; }
    bool getPreemptible() const { return m_preemptible != 0; }
    void setPreemptible(bool on) { m_preemptible = on ? 1 : 0; }
    bool getAntialiasing() const { return m_antialiasing != 0; }
    void setAntialiasing(bool on) { m_antialiasing = on ? 1 : 0; }
    bool getShowRegions() const { return m_showRegions != 0; }
    void setShowRegions(bool on) { m_showRegions = on ? 1 : 0; }

    // Replaces the background by a copy of width x height pixels of four
    // bytes R, G, B, A. A size of 0 x 0 means no background. A size below
    // zero, one zero side, a size too large for memory, missing pixels or a
    // copy the host refuses leave no background (0 x 0), with an error
    // report, and answer false.
    bool setBackground(int width, int height, const std::uint8_t* pixels);
    int getBackgroundWidth() const { return m_backgroundWidth; }
    int getBackgroundHeight() const { return m_backgroundHeight; }
    // Null when there is no background.
    const std::uint8_t* getBackgroundPixels() const { return m_backgroundPixels; }

    int getRegionCount() const { return m_regions.size(); }
    // Null outside 0..getRegionCount()-1.
    DrawRequestRegion* getRegion(int i) const { return m_regions.at(i); }

    // A new region (rectangle zero, no layers) appended to the list; null
    // with an error report when the host refuses it.
    DrawRequestRegion* addRegion() { return m_regions.add(); }
    // The last region. With none, an error report at the caller's file and
    // line and this request's fallback region, so that the caller's writes
    // go somewhere harmless; the same fallback every time until clear. Null
    // only when the host refuses memory for the fallback.
    DrawRequestRegion* lastRegion(const char* file, int line) { return m_regions.last(file, line); }

    // Deletes the regions, the last first, and the fallback region; frees
    // the background copy.
    void clear();

private:
    RyOwnedList<DrawRequestRegion> m_regions;
    CRyRect m_rectangle;
    std::uint8_t m_fullRedraw;
    std::uint8_t m_preemptible;
    std::uint8_t m_antialiasing;
    std::uint8_t m_showRegions;
    std::int32_t m_backgroundWidth;
    std::int32_t m_backgroundHeight;
    std::uint8_t* m_backgroundPixels;

    IRyCRT* m_crt;
    int m_pool;
};
