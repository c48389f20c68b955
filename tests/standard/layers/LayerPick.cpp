/*
 * Picks layers through a picking device and collects what its callbacks report. The constructor
 * makes the device and its context and installs the recorder; after that a view is set, a pick
 * renders the layers inside a box, and the hit items are read from the recorder. Callers check
 * that the object is valid first, as setting the view and picking use the window interface without
 * testing it.
 */
#include "tests/standard/layers/LayerPick.h"

#include "BRyLayer.h"
#include "BRyRenderingDeviceContext.h"
#include "CRyAutoVector.h"
#include "IRyRenderingInterfacePicker.h"
#include "IRyRenderingInterfaceWindow.h"
#include "core/CRyWorld.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"

#include <gtest/gtest.h>

namespace {

const int PICKING_DEVICE = 3;

} // namespace

LayerPick::LayerPick(IRyCRT* crt, CRyWorld* world) : m_crt(crt), m_world(world)
{
    // The context is tried only once the device exists. The ids start at 0, which is how the
    // destructor knows what there is to delete.
    if (world->createRenderingDevice(PICKING_DEVICE, &m_deviceId, __FILE__, __LINE__) != 0 ||
        world->createRenderingDeviceContext(m_deviceId, &m_contextId, __FILE__, __LINE__) != 0) {
        ADD_FAILURE() << "no picking device";
        return;
    }
    BRyRenderingDeviceContext* context = world->findRenderingDeviceContext(m_deviceId, m_contextId);
    m_window = IRyRenderingInterfaceWindow::cast(crt, context->getInterface(IRyRenderingInterfaceWindow::INTERFACE_ID));
    m_picker = IRyRenderingInterfacePicker::cast(crt, context->getInterface(IRyRenderingInterfacePicker::INTERFACE_ID));
    if (m_picker != nullptr) {
        recorder.install(m_picker);
    }
}

// The context goes before the device it was made on, and the world must still be alive.
LayerPick::~LayerPick()
{
    if (m_contextId != 0) {
        m_world->deleteRenderingDeviceContext(m_deviceId, m_contextId);
    }
    if (m_deviceId != 0) {
        m_world->deleteRenderingDevice(m_deviceId);
    }
}

// The eye stands at z = 1000 with y up, so x runs to the right and geometry near z = 10 lies 990
// units ahead.
void LayerPick::lookDown(double pixelSize, double threshold)
{
    const double eye[3] = {0.0, 0.0, 1000.0};
    const float direction[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    m_window->setProjectionType(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
    m_window->setPixelSize(pixelSize, 0.0);
    m_window->setDetailThreshold(threshold);
    m_window->setCamera(eye, direction, up);
}

void LayerPick::pick(const std::vector<Entry>& layers, const double minimum[3], const double maximum[3])
{
    CRyRenderingPolicyLayerContainer list(m_crt, 0);
    for (const Entry& entry : layers) {
        int indexId = 0;
        int rendererId = 0;
        BRyLayer* layer = m_world->findLayer(entry.layerId);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->getIndex(0, &indexId, &rendererId), 0);
        list.addLayer(entry.layerId, indexId, rendererId, entry.presentationId, entry.stateBlockId);
    }
    // Each plane holds a normal and an offset, and a point is inside when their sum is not
    // negative. With x from -1 to 10 the first two are (1, 0, 0, 1) and (-1, 0, 0, 10): x = 4
    // gives 5 and 6, while x = -2 gives -1 and is out.
    const CRyVector4d planes[6] = {
        {1, 0, 0, -minimum[0]}, {-1, 0, 0, maximum[0]}, {0, 1, 0, -minimum[1]},
        {0, -1, 0, maximum[1]}, {0, 0, 1, -minimum[2]}, {0, 0, -1, maximum[2]},
    };
    // Events of an earlier pick are dropped, so hitItems speaks of this one only.
    recorder.clear();
    EXPECT_EQ(m_window->renderLayers(6, planes, &list), 0);
}

// An item is often reported once per triangle; the set keeps its id once.
std::set<int> LayerPick::hitItems() const
{
    std::set<int> hit;
    for (const qvettest::PickEvent& event : recorder.events()) {
        if (event.kind == qvettest::PickEvent::Line || event.kind == qvettest::PickEvent::Triangle) {
            hit.insert(event.itemId);
        }
    }
    return hit;
}
