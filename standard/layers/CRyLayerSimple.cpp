/*
 * Holds a layer's index and renderer as two ids and turns them into interfaces through the world
 * each time they are needed, so no pointer to either is kept between calls. initIndexAndRenderer
 * fills both ids and sets the created flag, and deletePair clears all three together, for a failed
 * attempt as well as for destruction. The lookups take a world pointer that may be null, and
 * answer null when a link in the chain from world to interface is missing. Calls that return int
 * answer 0 for success and 1 for failure.
 */
#include "standard/layers/CRyLayerSimple.h"

#include "BRyIndex.h"
#include "BRyRenderer.h"
#include "BRyRuntime.h"
#include "IRyIndexInterfaceOctree.h"
#include "IRyRendererInterfacePresentation.h"
#include "core/CRyWorld.h"
#include "standard/layers/RyBoxExtent.h"

CRyLayerSimple::CRyLayerSimple(BRyRuntime* runtime, int type, int id, int worldId, PairForm form)
    : BRyLayer(runtime != nullptr ? runtime->crt() : nullptr, type, id, worldId),
      m_runtime(runtime),
      m_form(form),
      m_created(false),
      m_indexId(0),
      m_rendererId(0)
{
}

CRyLayerSimple::~CRyLayerSimple()
{
    // Without a runtime or world this only clears the ids, since there is nothing left to ask for
    // a deletion.
    deletePair(world());
}

IRyCRT* CRyLayerSimple::crt() const
{
    return m_runtime != nullptr ? m_runtime->crt() : nullptr;
}

int CRyLayerSimple::pool() const
{
    return m_runtime != nullptr ? m_runtime->pool() : 0;
}

BRyWorld* CRyLayerSimple::world() const
{
    return m_runtime != nullptr ? m_runtime->findWorld(worldId()) : nullptr;
}

void CRyLayerSimple::reportError(const char* file, int line) const
{
    if (IRyCRT* services = crt()) {
        services->error(file, line);
    }
}

int CRyLayerSimple::getIndexCount(int* count)
{
    if (count == nullptr) {
        return 1;
    }
    // The ids decide, not m_created, so a pair counts as present only when neither half is
    // missing.
    const bool exists = m_indexId != 0 && m_rendererId != 0;
    if (m_form == NO_POSITION_UNTIL_MADE && !exists) {
        *count = 0;
        return 1;
    }
    *count = 1;
    return 0;
}

int CRyLayerSimple::getIndex(int position, int* indexId, int* rendererId)
{
    // Position 0 is the only one. Asking for position 1 fails even when the pair exists, and in
    // the NO_POSITION_UNTIL_MADE form it zeroes the outputs as well.
    if (position != 0 || m_indexId == 0 || m_rendererId == 0) {
        if (m_form == NO_POSITION_UNTIL_MADE) {
            if (indexId != nullptr) {
                *indexId = 0;
            }
            if (rendererId != nullptr) {
                *rendererId = 0;
            }
        }
        return 1;
    }
    if (indexId != nullptr) {
        *indexId = m_indexId;
    }
    if (rendererId != nullptr) {
        *rendererId = m_rendererId;
    }
    return 0;
}

int CRyLayerSimple::sceneAttach(int, int)
{
    return 0;
}

int CRyLayerSimple::initIndexAndRenderer(const char* file, int line)
{
    if (m_created) {
        return 0;
    }
    BRyWorld* layerWorld = world();
    if (layerWorld == nullptr) {
        return 1;
    }
    // Each step runs only if the one before it succeeded. A refused renderer means no index is
    // requested and candidate ends up null, so failures of every step reach the single test below.
    bool made = layerWorld->createRenderer(PRESENTATION_RENDERER, &m_rendererId) == 0;
    made = made && layerWorld->createIndex(OCTREE_INDEX, &m_indexId) == 0;
    BRyRenderer* renderer = made ? layerWorld->findRenderer(m_rendererId) : nullptr;
    IRyRendererInterface* candidate =
        renderer != nullptr ? renderer->getInterface(IRyRendererInterfacePresentation::INTERFACE_ID) : nullptr;
    if (IRyRendererInterfacePresentation::cast(crt(), candidate) == nullptr) {
        reportError(file, line);
        // Half a pair would be made again by the next attempt and the first
        // half lost to the world until shut-down.
        deletePair(layerWorld);
        return 1;
    }
    // Set last, once the renderer has shown the presentation interface. From then on a repeated
    // call returns at the top without touching the world.
    m_created = true;
    return 0;
}

void CRyLayerSimple::deletePair(BRyWorld* layerWorld)
{
    if (layerWorld != nullptr) {
        // Each id is tested by itself because a failed attempt may have made only one half, for
        // example a renderer with the index id still 0.
        if (m_rendererId != 0) {
            layerWorld->deleteRenderer(m_rendererId);
        }
        if (m_indexId != 0) {
            layerWorld->deleteIndex(m_indexId);
        }
    }
    // Clearing the ids keeps a second call from deleting the same objects again, and the cleared
    // flag lets initIndexAndRenderer try afresh.
    m_rendererId = 0;
    m_indexId = 0;
    m_created = false;
}

IRyIndexInterfaceOctree* CRyLayerSimple::octree(BRyWorld* layerWorld, const char* file, int line) const
{
    BRyIndex* index = layerWorld != nullptr && m_indexId != 0 ? layerWorld->findIndex(m_indexId) : nullptr;
    IRyIndexInterface* candidate = index != nullptr ? index->getInterface(IRyIndexInterfaceOctree::INTERFACE_ID) : nullptr;
    if (candidate == nullptr) {
        return nullptr;
    }
    IRyIndexInterfaceOctree* found = IRyIndexInterfaceOctree::cast(crt(), candidate);
    if (found == nullptr) {
        reportError(file, line);
    }
    return found;
}

IRyRendererInterfacePresentation* CRyLayerSimple::presentationRenderer(BRyWorld* layerWorld, const char* file,
                                                                       int line) const
{
    if (layerWorld == nullptr) {
        return nullptr;
    }
    BRyRenderer* renderer = m_rendererId != 0 ? layerWorld->findRenderer(m_rendererId) : nullptr;
    IRyRendererInterface* candidate =
        renderer != nullptr ? renderer->getInterface(IRyRendererInterfacePresentation::INTERFACE_ID) : nullptr;
    if (candidate == nullptr) {
        reportError(file, line);
        return nullptr;
    }
    IRyRendererInterfacePresentation* found = IRyRendererInterfacePresentation::cast(crt(), candidate);
    if (found == nullptr) {
        reportError(file, line);
    }
    return found;
}

void CRyLayerSimple::notifyVolume(BRyWorld* layerWorld, const double minimum[3], const double maximum[3],
                                  const char* text)
{
    if (layerWorld != nullptr) {
        layerWorld->notifyRedrawArea(id(), minimum, maximum, text);
    }
}

bool CRyLayerSimple::refuseBox(const double minimum[3], const double maximum[3], const char* file, int line) const
{
    // The answer is inverted: true means the box was refused and the caller must not place it.
    if (ryBoxHasExtent(minimum, maximum)) {
        return false;
    }
    if (IRyCRT* services = crt()) {
        services->printf("**Error: invalid bounding box size\n");
    }
    reportError(file, line);
    return true;
}
