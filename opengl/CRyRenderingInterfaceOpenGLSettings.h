#pragma once

#include "IRyCRT.h"
#include "IRyRenderingInterfaceOpenGLSettings.h"

#include <cstdint>

// The plain values behind the settings interface, read by the collection
// and the drawing of a rendering-device context, which derives from this
// class and supplies applySettings and settingsChanged.
class CRyRenderingInterfaceOpenGLSettings : public IRyRenderingInterfaceOpenGLSettings {
public:
    // What the last executed frame measured: counts and times of its last
    // region, and the four time stamps of the frame.
    struct statistics_t {
        std::int32_t objectsDrawn;
        std::int32_t reserved;
        std::int32_t linesDrawn;
        std::int32_t trianglesDrawn;
        RyTimeStamp requestBegun;
        RyTimeStamp executionBegun;
        RyTimeStamp drawingBegun;
        RyTimeStamp executionEnded;
        double lineTime;
        double triangleTime;
        double setupTime;
        double edgeListTime;
        double meshTime;
        double materialTime;
    };

    // The background one opaque black pixel; antialiasing and the region
    // outline off; hardware, double buffer and partial updates on;
    // pre-emptive updates off; statistics zero.
    CRyRenderingInterfaceOpenGLSettings(IRyCRT* crt, int pool);
    ~CRyRenderingInterfaceOpenGLSettings() override;

    CRyRenderingInterfaceOpenGLSettings(const CRyRenderingInterfaceOpenGLSettings&) = delete;
    CRyRenderingInterfaceOpenGLSettings& operator=(const CRyRenderingInterfaceOpenGLSettings&) = delete;

    // False when the host refused the background pixel.
    bool isValid() const { return m_backgroundPixels != nullptr; }

    int setBackgroundColor(const std::uint32_t* colour) override;
    int getBackgroundColor(std::uint32_t* colour) override;
    int setBackgroundImage(int width, int height, const std::uint8_t* pixels) override;
    int setAntialiasing(bool on) override;
    int getAntialiasing(bool* on) override;
    int setShowRegions(bool on) override;
    int getShowRegions(bool* on) override;
    int setHardware(bool on) override;
    int getHardware(bool* on) override;
    int setDoubleBuffer(bool on) override;
    int getDoubleBuffer(bool* on) override;
    int setPartialUpdates(bool on) override;
    int getPartialUpdates(bool* on) override;
    int setPreemptiveUpdates(bool on) override;
    int getPreemptiveUpdates(bool* on) override;
    int getStatistics(int* objects, int* reserved, int* lines, int* triangles, double* collectionSeconds,
                      double* executionSeconds, double* lineTime, double* triangleTime, double* setupTime,
                      double* edgeListTime, double* meshTime, double* materialTime) override;

    int backgroundWidth() const { return m_backgroundWidth; }
    int backgroundHeight() const { return m_backgroundHeight; }
    const std::uint8_t* backgroundPixels() const { return m_backgroundPixels; }
    bool antialiasing() const { return m_antialiasing != 0; }
    bool showRegions() const { return m_showRegions != 0; }
    bool hardware() const { return m_hardware != 0; }
    bool doubleBuffer() const { return m_doubleBuffer != 0; }
    bool partialUpdates() const { return m_partialUpdates != 0; }
    bool preemptiveUpdates() const { return m_preemptiveUpdates != 0; }

    statistics_t& statistics() { return m_statistics; }

private:
    std::int32_t m_backgroundWidth;
    std::int32_t m_backgroundHeight;
    std::uint8_t* m_backgroundPixels;
    std::uint8_t m_antialiasing;
    std::uint8_t m_showRegions;
    std::uint8_t m_hardware;
    std::uint8_t m_doubleBuffer;
    std::uint8_t m_partialUpdates;
    std::uint8_t m_preemptiveUpdates;
    statistics_t m_statistics;

    IRyCRT* m_crt;
    int m_pool;
};
