#pragma once

#include "CRyVector4d.h"
#include "host/ReferenceHost.h"

#include <vector>

class BRyLibrary;
class CRyWorld;
class IRyRenderingInterfacePicker;
class IRyRenderingInterfaceWindow;

namespace qvetbench {

// A library with one world and a picking device with its context, for the
// pick benchmarks: the benchmark fills a layer of the world and picks it
// through pick. Shut down at the end.
class PickSession {
public:
    PickSession();
    ~PickSession();

    PickSession(const PickSession&) = delete;
    PickSession& operator=(const PickSession&) = delete;

    qvethost::ReferenceHost& host() { return m_host; }
    CRyWorld& world() { return *m_world; }
    // Where the benchmark sets its tag and callbacks.
    IRyRenderingInterfacePicker& picker() { return *m_picker; }

    // Picks the one layer with the volume the planes bound.
    void pick(int layerId, int indexId, int rendererId, int presentationId, const std::vector<CRyVector4d>& planes);

private:
    qvethost::ReferenceHost m_host;
    BRyLibrary* m_library = nullptr;
    CRyWorld* m_world = nullptr;
    int m_worldId = 0;
    int m_deviceId = 0;
    int m_contextId = 0;
    IRyRenderingInterfaceWindow* m_window = nullptr;
    IRyRenderingInterfacePicker* m_picker = nullptr;
};

// Items of the pick benchmarks stand on a cubic grid of this spacing, `side`
// items to an edge, shifted by `xyOrigin` in x and y.
const double kGridSpacing = 10.0;

// The smallest edge that holds count items.
int gridSide(int count);

// A cube of 2.5 spacings in the middle of the grid: it touches the same few
// items whatever the grid's size.
std::vector<CRyVector4d> gridCentreVolume(int side, double xyOrigin);

} // namespace qvetbench
