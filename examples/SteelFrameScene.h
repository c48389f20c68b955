#pragma once

// The model the example host shows: a portal frame of two H-profile
// columns and a beam in a structural-objects layer, point sets at its
// joints, and the scene, window, camera, OpenGL device and 24-bit bitmap
// view that draw it.
#include <cstdint>
#include <string>

class BRyLibrary;
class BRyWorld;
class IRyCRT;
class IRyLayerInterfaceKorvelObjects;
class IRyRendererInterfacePresentation;
class IRyViewInterfaceBitmapWin32;
class IRyRenderingInterfaceOpenGLSettings;

namespace qvetexample {

// What the frame looks like and where it is seen from; printed so that a
// checker can work out the picture on its own.
struct FrameLook {
    // The bitmap view takes sides that are multiples of 32.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 256;
    // A parallel camera on the frame's centre line, looking along +x with z up.
    static constexpr double kLocation[3] = {-20.0, 0.0, 3.0};
    static constexpr double kDirection[3] = {1.0, 0.0, 0.0};
    static constexpr double kUp[3] = {0.0, 0.0, 1.0};
    static constexpr double kUnitsPerPixel = 0.03;
    // Columns at y = -4 and y = +4 from z = 0 to 6, the beam at z = 6.
    static constexpr double kSpan = 8.0;
    static constexpr double kHeightOfFrame = 6.0;
    // Colours: the bytes R, G, B, A.
    static constexpr std::uint8_t kSteel[4] = {70, 110, 160, 255};
    static constexpr std::uint8_t kJoint[4] = {230, 60, 30, 255};
    static constexpr std::uint8_t kBackground[4] = {250, 250, 245, 255};
    static constexpr std::uint8_t kAmbient[4] = {60, 60, 60, 255};
    static constexpr std::uint8_t kLight[3] = {180, 180, 180};
    // Towards the light, in eye coordinates.
    static constexpr float kLightVector[3] = {0.0f, 0.6f, 0.8f};
};

// Everything the example makes in one world, made by build() and deleted by
// destroy() in the order a host deletes it; each step reports what failed.
class SteelFrameScene {
public:
    SteelFrameScene(IRyCRT* crt, BRyLibrary* library) : m_crt(crt), m_library(library) {}

    // 0 when the whole frame, its scene and its bitmap view are in place.
    int build(std::string& failure);
    // Draws the view through the window's paint handler.
    int render();
    int writeFile(const char* path);
    int readPixel(int x, int y, std::uint8_t rgb[3]);
    IRyRenderingInterfaceOpenGLSettings* settings() const { return m_settings; }
    int memberCount() const { return m_members; }
    // Deletes what build() made, even when it stopped half-way; 0 when the
    // world accepted every deletion.
    int destroy();

private:
    int buildModel(std::string& failure);
    int buildScene(std::string& failure);
    int buildWindow(std::string& failure);

    IRyCRT* m_crt;
    BRyLibrary* m_library;
    BRyWorld* m_world = nullptr;
    int m_worldId = 0;
    int m_structuralLayer = 0;
    int m_pointLayer = 0;
    int m_indexId = 0;
    int m_structuralPresentation = 0;
    int m_jointPresentation = 0;
    int m_members = 0;
    int m_sceneId = 0;
    int m_sceneContextId = 0;
    int m_deviceId = 0;
    int m_deviceContextId = 0;
    int m_viewId = 0;
    int m_windowId = 0;
    IRyLayerInterfaceKorvelObjects* m_korvel = nullptr;
    IRyRendererInterfacePresentation* m_jointRenderer = nullptr;
    IRyViewInterfaceBitmapWin32* m_bitmap = nullptr;
    IRyRenderingInterfaceOpenGLSettings* m_settings = nullptr;
};

} // namespace qvetexample
