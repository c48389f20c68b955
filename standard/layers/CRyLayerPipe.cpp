/*
 * Creates, deletes and restates straight pipes, keeping each one in two places: a table that finds
 * it by id and owns it, and the world's octree, which holds a bare pointer to it under its box.
 * Callers reach this through the interface object, which hands pipe and state calls to the layer
 * and sends presentation, state block and material calls on to the renderer. getInterface() makes
 * the index and the renderer, so it comes before the other calls. Creation fills the table first
 * and the octree second and undoes both on failure; deletion takes the pipe out of both before its
 * memory is freed.
 */
#include "standard/layers/CRyLayerPipe.h"

#include "BRyRenderer.h"
#include "BRyRuntime.h"
#include "BRyWorld.h"
#include "IRyIndexInterfaceOctree.h"
#include "RyPlacement.h"
#include "standard/layers/RyFiniteValues.h"

#include <cmath>
#include <cstdint>

// CRyLayerInterfacePipe

int CRyLayerInterfacePipe::createPipe(int* itemId, int materialId, const double start[3], const double end[3],
                                      double radius)
{
    return m_owner->createPipe(itemId, materialId, start, end, radius);
}

int CRyLayerInterfacePipe::deletePipe(int itemId)
{
    return m_owner->deletePipe(itemId);
}

int CRyLayerInterfacePipe::createPresentation(int* presentationId, const char* file, int line)
{
    // The file and line in front name this forward, while the caller's own file and line travel on
    // as plain arguments of the renderer's method. The member pointer selects the method, so the
    // arguments after it must match its parameters in order.
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::createPresentation,
                                      presentationId, file, line);
}

int CRyLayerInterfacePipe::deletePresentation(int presentationId)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::deletePresentation,
                                      presentationId);
}

int CRyLayerInterfacePipe::createStateBlock(int* stateBlockId)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::createStateBlock,
                                      stateBlockId);
}

int CRyLayerInterfacePipe::deleteStateBlock(int stateBlockId)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::deleteStateBlock,
                                      stateBlockId);
}

int CRyLayerInterfacePipe::setState(int stateBlockId, int itemId, int state)
{
    return m_owner->setState(stateBlockId, itemId, state);
}

int CRyLayerInterfacePipe::getState(int stateBlockId, int itemId, int* state)
{
    return m_owner->getState(stateBlockId, itemId, state);
}

int CRyLayerInterfacePipe::createMaterial(int* materialId, int unused1, int unused2)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::createMaterial,
                                      materialId, unused1, unused2);
}

int CRyLayerInterfacePipe::setMaterialColor(int presentationId, int materialId, int state,
                                            const std::uint32_t* colour)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialColor,
                                      presentationId, materialId, state, colour);
}

int CRyLayerInterfacePipe::setMaterialShininess(int presentationId, int materialId, int state, int shininess)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialShininess,
                                      presentationId, materialId, state, shininess);
}

int CRyLayerInterfacePipe::setMaterialLineWidth(int presentationId, int materialId, int state, int width)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialLineWidth,
                                      presentationId, materialId, state, width);
}

// CRyLayerPipe

CRyLayerPipe::CRyLayerPipe(BRyRuntime* runtime, int id, int worldId)
    : CRyLayerSimple(runtime, TYPE_PIPE, id, worldId),
      m_interface(nullptr),
      m_pipes(runtime != nullptr ? runtime->tables() : nullptr, __FILE__, __LINE__)
{
}

CRyLayerPipe::~CRyLayerPipe()
{
    // The index may outlive the layer (an open context of it refuses its
    // deletion), so it must not keep pointers to freed pipes.
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    // For each pipe the index entry goes first and the memory second; the other way round the
    // octree would briefly point at freed memory. With no index to reach, the pipes are still
    // freed.
    m_pipes.drain([this, index](BRyDataset* dataset) {
        if (index != nullptr) {
            index->remove(asItem(dataset));
        }
        destroyPipe(static_cast<PipeDataset*>(dataset), __LINE__);
    }, crt());
    // The layer owns the interface object, so pointers handed out by getInterface() end with the
    // layer.
    ryPlacementDelete(crt(), m_interface, pool(), __FILE__, __LINE__);
}

bool CRyLayerPipe::isValid() const
{
    return BRyLayer::isValid() && m_pipes.isValid();
}

IRyLayerInterface* CRyLayerPipe::getInterface(int interfaceType)
{
    // This runs before the type is looked at, so even a request for a wrong type creates the index
    // and the renderer.
    if (initIndexAndRenderer(__FILE__, __LINE__) != 0) {
        return nullptr;
    }
    if (interfaceType != IRyLayerInterfacePipe::INTERFACE_ID) {
        reportError(__FILE__, __LINE__);
        return nullptr;
    }
    // One object serves all requests. If the allocation fails the member stays null, and the next
    // request tries again.
    if (m_interface == nullptr) {
        m_interface = ryPlacementNew<CRyLayerInterfacePipe>(crt(), pool(), __FILE__, __LINE__, this);
    }
    return m_interface;
}

PipeDataset* CRyLayerPipe::findPipe(int itemId) const
{
    // The cast holds because createPipe() is what fills this table, and it inserts nothing but
    // PipeDataset objects. Another kind of dataset in the table would break it.
    return static_cast<PipeDataset*>(m_pipes.find(itemId));
}

void CRyLayerPipe::destroyPipe(PipeDataset* pipe, int line)
{
    ryPlacementDelete(crt(), pipe, pool(), __FILE__, line);
}

int CRyLayerPipe::createPipe(int* itemId, int materialId, const double start[3], const double end[3], double radius)
{
    // The id slot is set to 0 before the other checks, so a caller that ignores the result still
    // sees 0 after a failure and not an old id.
    if (itemId == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    *itemId = 0;
    // Coordinates that are not numbers, or a radius that turns the box
    // inside out, would put a box into the octree that no query can meet.
    if (start == nullptr || end == nullptr || !ryAllFinite(start, 3) || !ryAllFinite(end, 3) || !std::isfinite(radius) ||
        radius < 0.0) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    BRyWorld* layerWorld = world();
    if (layerWorld == nullptr) {
        return 1;
    }
    // The id is used up from here on, also when the pipe is refused.
    const int id = layerWorld->nextSerial();
    IRyIndexInterfaceOctree* index = octree(layerWorld, __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    double minimum[3];
    double maximum[3];
    // The box is worked out from the arguments before a pipe exists, so a refused box leaves
    // nothing to free.
    PipeDataset::boxOf(start, end, radius, minimum, maximum);
    if (refuseBox(minimum, maximum, __FILE__, __LINE__)) {
        return 1;
    }
    PipeDataset* pipe =
        ryPlacementNew<PipeDataset>(crt(), pool(), __FILE__, __LINE__, id, materialId, start, end, radius);
    if (pipe == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // Until this succeeds nothing else knows the pipe, so on failure freeing it is the whole
    // cleanup.
    if (!m_pipes.insert(id, pipe)) {
        reportError(__FILE__, __LINE__);
        destroyPipe(pipe, __LINE__);
        return 1;
    }
    // The octree comes last because its entry is what makes the pipe findable by place. On failure
    // the table row must go before the pipe is freed, or the destructor would free it a second
    // time.
    if (index->insert(minimum, maximum, asItem(pipe)) != 0) {
        reportError(__FILE__, __LINE__);
        m_pipes.remove(id);
        destroyPipe(pipe, __LINE__);
        return 1;
    }
    *itemId = id;
    return 0;
}

int CRyLayerPipe::deletePipe(int itemId)
{
    PipeDataset* pipe = findPipe(itemId);
    if (pipe == nullptr) {
        return 1;
    }
    // A pipe whose index cannot be reached stays, so that the index never
    // holds a freed pipe; the layer frees it when it goes.
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    // The order of the two tests matters: the row is removed only once the index is known to be
    // reachable. Swapped, a missing index would leave a pipe that no table owns.
    if (index == nullptr || m_pipes.remove(itemId) == nullptr) {
        return 1;
    }
    index->remove(asItem(pipe));
    destroyPipe(pipe, __LINE__);
    return 0;
}

IRyRendererInterfacePresentation* CRyLayerPipe::stateRenderer(BRyWorld* layerWorld, int line) const
{
    // The renderer is looked up by id first, so a state call on a layer without one ends quietly
    // here. The line passed in is the caller's, so a report from the next step points at the state
    // operation.
    if (layerWorld == nullptr || rendererId() == 0 || layerWorld->findRenderer(rendererId()) == nullptr) {
        return nullptr;
    }
    return presentationRenderer(layerWorld, __FILE__, line);
}

int CRyLayerPipe::setState(int stateBlockId, int itemId, int state)
{
    BRyWorld* layerWorld = world();
    IRyRendererInterfacePresentation* renderer = stateRenderer(layerWorld, __LINE__);
    if (renderer == nullptr) {
        return 1;
    }
    // An id that is not a pipe of this layer changes nothing.
    const PipeDataset* pipe = findPipe(itemId);
    if (pipe == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // The state is kept by the renderer under the pipe's id, not in the pipe. Windows are told
    // only after the renderer accepts it, so a refused state causes no redraw.
    if (renderer->setState(stateBlockId, itemId, state) != 0) {
        return 1;
    }
    double minimum[3];
    double maximum[3];
    pipe->bounds(minimum, maximum);
    notifyVolume(layerWorld, minimum, maximum, "setState");
    return 0;
}

int CRyLayerPipe::getState(int stateBlockId, int itemId, int* state)
{
    IRyRendererInterfacePresentation* renderer = stateRenderer(world(), __LINE__);
    // Unlike setState(), this does not check that the id belongs to a pipe of this layer; the
    // renderer answers for it. Without a renderer the result is 1 and the caller's state is not
    // written here.
    return renderer != nullptr ? renderer->getState(stateBlockId, itemId, state) : 1;
}
