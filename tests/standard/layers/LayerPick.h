#pragma once

#include "CRyVector4d.h"
#include "IRyCRT.h"
#include "tests/standard/picking/PickRecorder.h"

#include <set>
#include <vector>

class CRyWorld;
class IRyRenderingInterfacePicker;
class IRyRenderingInterfaceWindow;

// A picking device and its context made through a world, with a recorder of
// every callback, for picks of layers as a scene hands them over. The
// device and context go again with the object.
class LayerPick {
public:
    // One layer of the render list.
    struct Entry {
        int layerId = 0;
        int presentationId = 0;
        int stateBlockId = 0;
    };

    LayerPick(IRyCRT* crt, CRyWorld* world);
    ~LayerPick();

    LayerPick(const LayerPick&) = delete;
    LayerPick& operator=(const LayerPick&) = delete;

    bool isValid() const { return m_window != nullptr && m_picker != nullptr; }
    IRyRenderingInterfaceWindow* window() const { return m_window; }

    // An orthographic view looking down -z from high above, whose pixel is
    // pixelSize world units, with the detail threshold given.
    void lookDown(double pixelSize, double threshold);
    // Picks the layers, each at its index position 0, inside the box
    // [minimum, maximum]; the recorder keeps what was reported.
    void pick(const std::vector<Entry>& layers, const double minimum[3], const double maximum[3]);

    // The items of which some geometry reached a line or triangle callback.
    std::set<int> hitItems() const;

    qvettest::PickRecorder recorder;

private:
    IRyCRT* m_crt;
    CRyWorld* m_world;
    int m_deviceId = 0;
    int m_contextId = 0;
    IRyRenderingInterfaceWindow* m_window = nullptr;
    IRyRenderingInterfacePicker* m_picker = nullptr;
};
