/*
 * Builds a library with one world and a picking device, and runs picks by rendering a single layer
 * through that device's window interface. The constructor goes from library to world to device to
 * context, each step needing the one before, and the destructor goes back the same way. Two free
 * functions work out the grid size and the volume to pick.
 */
#include "bench/support/PickSession.h"

#include "BRyLibrary.h"
#include "BRyRenderingDeviceContext.h"
#include "IRyRenderingInterfacePicker.h"
#include "IRyRenderingInterfaceWindow.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "standard/picking/CRyRenderingDevicePicker.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"

#include <cmath>

namespace qvetbench {

PickSession::PickSession()
{
    m_host.setEcho(false);
    m_library = initializeQvet(m_host.services(), m_host.tables());
    m_world = m_library->createWorld(&m_worldId, __FILE__, __LINE__);
    m_world->createRenderingDevice(RenderingDevicePicker::CRyRenderingDevicePicker::SUBTYPE, &m_deviceId, __FILE__, __LINE__);
    m_world->createRenderingDeviceContext(m_deviceId, &m_contextId, __FILE__, __LINE__);
    BRyRenderingDeviceContext* context = m_world->findRenderingDeviceContext(m_deviceId, m_contextId);
    m_window = IRyRenderingInterfaceWindow::cast(m_host.services(), context->getInterface(IRyRenderingInterfaceWindow::INTERFACE_ID));
    m_picker = IRyRenderingInterfacePicker::cast(m_host.services(), context->getInterface(IRyRenderingInterfacePicker::INTERFACE_ID));
}

PickSession::~PickSession()
{
    // The context goes before its device, and both before the library that holds their world.
    m_world->deleteRenderingDeviceContext(m_deviceId, m_contextId);
    m_world->deleteRenderingDevice(m_deviceId);
    shutdownQvet(m_library);
}

void PickSession::pick(int layerId, int indexId, int rendererId, int presentationId,
                       const std::vector<CRyVector4d>& planes)
{
    CRyRenderingPolicyLayerContainer list(m_host.services(), 0);
    list.addLayer(layerId, indexId, rendererId, presentationId, 0);
    m_window->renderLayers(static_cast<int>(planes.size()), planes.data(), &list);
}

int gridSide(int count)
{
    // Rounds up, so 20 items need an edge of 3, the cube root being about 2.71.
    return static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
}

std::vector<CRyVector4d> gridCentreVolume(int side, double xyOrigin)
{
    // The integer division lands on a grid step: side 10 gives lo = 48 and hi = 73, which takes in
    // the steps 50, 60 and 70.
    const double lo = (side / 2) * kGridSpacing - 2.0;
    const double hi = lo + 2.5 * kGridSpacing;
    // Each plane is a normal and an offset, with n * p + d >= 0 inside. The z pair has no
    // xyOrigin, as the grid is shifted in x and y alone.
    return { { 1, 0, 0, -(xyOrigin + lo) }, { -1, 0, 0, xyOrigin + hi }, { 0, 1, 0, -(xyOrigin + lo) },
             { 0, -1, 0, xyOrigin + hi },   { 0, 0, 1, -lo },            { 0, 0, -1, hi } };
}

} // namespace qvetbench
