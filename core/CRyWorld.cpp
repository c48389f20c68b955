/*
 * Turns calls on one world into calls on the library, adding the world's id so that callers name
 * only objects and contexts. Creates pass through createResult, which reduces the returned pointer
 * to a number, and context finds pass through findContextOfKind, which reduces a result code and
 * an output pointer to one pointer or null. Every other answer comes back exactly as the library
 * gave it. The world keeps no records of its own and checks no arguments, so the library pointer
 * given to the constructor must be valid whenever one of these methods is called.
 */
#include "core/CRyWorld.h"

#include "BRyContext.h"
#include "BRyIndexContext.h"
#include "BRyRendererContext.h"
#include "BRyRenderingDeviceContext.h"
#include "BRySceneContext.h"
#include "core/CRyLibrary.h"

namespace {

// What a world's create answers.
int createResult(const void* created)
{
    // Only null counts as failure, and it gives 2, not the 1 that the registry uses. The pointer
    // itself is dropped here, so a caller that wants the object has to look it up by the id from
    // newId.
    return created != nullptr ? 0 : 2;
}

} // namespace

// The id goes to the base class and is read back through id() in the methods below. The library
// pointer is stored as it comes, without a null check.
CRyWorld::CRyWorld(IRyCRT* crt, int id, CRyLibrary* library) : BRyWorld(crt, id), m_library(library) {}

CRyWorld::~CRyWorld() = default;

int CRyWorld::createLayer(int type, int* newId, const char* file, int line)
{
    return createResult(m_library->createLayer(type, id(), newId, file, line));
}

int CRyWorld::createIndex(int type, int* newId)
{
    // Indexes, renderers and their contexts are created without a file and line, so no caller
    // position reaches the library from here.
    return createResult(m_library->createIndex(type, id(), newId));
}

int CRyWorld::createIndexContext(int indexId, int* newId)
{
    // Context creates take the world id first and the parent's id second, while object creates
    // take the type first and the world id second. All of these are plain ints, so a swapped pair
    // would still compile.
    return createResult(m_library->createIndexContext(id(), indexId, newId));
}

int CRyWorld::createRenderer(int type, int* newId)
{
    return createResult(m_library->createRenderer(type, id(), newId));
}

int CRyWorld::createRendererContext(int rendererId, int* newId)
{
    return createResult(m_library->createRendererContext(id(), rendererId, newId));
}

int CRyWorld::createScene(int type, int* newId, const char* file, int line)
{
    return createResult(m_library->createScene(type, id(), newId, file, line));
}

int CRyWorld::createSceneContext(int sceneId, int* newId, const char* file, int line)
{
    return createResult(m_library->createSceneContext(id(), sceneId, newId, file, line));
}

int CRyWorld::createInteractor(int type, int* newId, const char* file, int line)
{
    return createResult(m_library->createInteractor(type, id(), newId, file, line));
}

int CRyWorld::createRenderingDevice(int type, int* newId, const char* file, int line)
{
    return createResult(m_library->createRenderingDevice(type, id(), newId, file, line));
}

int CRyWorld::createRenderingDeviceContext(int deviceId, int* newId, const char* file, int line)
{
    return createResult(m_library->createRenderingDeviceContext(id(), deviceId, newId, file, line));
}

int CRyWorld::createView(int type, int* newId, const char* file, int line)
{
    return createResult(m_library->createView(type, id(), newId, file, line));
}

int CRyWorld::createWindow(int type, int* newId, const char* file, int line)
{
    return createResult(m_library->createWindow(type, id(), newId, file, line));
}

int CRyWorld::createResourceManager(int type, int* newId, const char* file, int line)
{
    return createResult(m_library->createResourceManager(type, id(), newId, file, line));
}

int CRyWorld::nextSerial()
{
    // No world id goes along, so the number does not depend on which world asked.
    return m_library->nextSerial();
}

BRyLayer* CRyWorld::findLayer(int id)
{
    // The parameter id hides the method id() inside this body, so the world's own id needs this->.
    // The other finds and the deletes with a parameter of that name do the same.
    return m_library->findLayer(this->id(), id);
}

BRyIndex* CRyWorld::findIndex(int id)
{
    return m_library->findIndex(this->id(), id);
}

BRyRenderer* CRyWorld::findRenderer(int id)
{
    return m_library->findRenderer(this->id(), id);
}

BRyScene* CRyWorld::findScene(int id)
{
    return m_library->findScene(this->id(), id);
}

BRyInteractor* CRyWorld::findInteractor(int id)
{
    return m_library->findInteractor(this->id(), id);
}

BRyRenderingDevice* CRyWorld::findRenderingDevice(int id)
{
    return m_library->findRenderingDevice(this->id(), id);
}

BRyView* CRyWorld::findView(int id)
{
    return m_library->findView(this->id(), id);
}

BRyWindow* CRyWorld::findWindow(int id)
{
    return m_library->findWindow(this->id(), id);
}

BRyResourceManager* CRyWorld::findResourceManager(int id)
{
    return m_library->findResourceManager(this->id(), id);
}

// Shared by the four typed context finds. It asks for the context by world, parent and context id
// and then compares kinds, so a null answer can mean a failed lookup, an empty result or a context
// of another kind.
BRyContext* CRyWorld::findContextOfKind(int parentId, int contextId, int kind)
{
    BRyContext* context = nullptr;
    // Both tests are needed: a nonzero code means the lookup failed, and a zero code with a null
    // pointer would otherwise crash at the kind() call below.
    if (m_library->findContext(id(), parentId, contextId, &context) != 0 || context == nullptr) {
        return nullptr;
    }
    // A context of another kind is simply not the one asked for.
    return context->kind() == kind ? context : nullptr;
}

BRyIndexContext* CRyWorld::findIndexContext(int parentId, int contextId)
{
    // The cast is unchecked and relies on the kind comparison: a context that reports
    // RY_KIND_INDEX has to be a BRyIndexContext. If the ids name a scene context, the helper
    // answers null and the cast keeps it null. The three finds below follow the same rule with
    // their own kinds.
    return static_cast<BRyIndexContext*>(findContextOfKind(parentId, contextId, RY_KIND_INDEX));
}

BRyRendererContext* CRyWorld::findRendererContext(int parentId, int contextId)
{
    return static_cast<BRyRendererContext*>(findContextOfKind(parentId, contextId, RY_KIND_RENDERER));
}

BRySceneContext* CRyWorld::findSceneContext(int parentId, int contextId)
{
    return static_cast<BRySceneContext*>(findContextOfKind(parentId, contextId, RY_KIND_SCENE));
}

BRyRenderingDeviceContext* CRyWorld::findRenderingDeviceContext(int parentId, int contextId)
{
    return static_cast<BRyRenderingDeviceContext*>(findContextOfKind(parentId, contextId, RY_KIND_RENDERING_DEVICE));
}

int CRyWorld::deleteLayer(int id)
{
    // Deletes hand back the library's own code, not the 0 or 2 of the creates, so callers should
    // test for nonzero rather than for one value.
    return m_library->deleteLayer(this->id(), id);
}

int CRyWorld::deleteIndex(int id)
{
    return m_library->deleteIndex(this->id(), id);
}

int CRyWorld::deleteRenderer(int id)
{
    return m_library->deleteRenderer(this->id(), id);
}

int CRyWorld::deleteScene(int id)
{
    return m_library->deleteScene(this->id(), id);
}

int CRyWorld::deleteInteractor(int id)
{
    return m_library->deleteInteractor(this->id(), id);
}

int CRyWorld::deleteRenderingDevice(int id)
{
    return m_library->deleteRenderingDevice(this->id(), id);
}

int CRyWorld::deleteView(int id)
{
    return m_library->deleteView(this->id(), id);
}

int CRyWorld::deleteWindow(int id)
{
    return m_library->deleteWindow(this->id(), id);
}

int CRyWorld::deleteResourceManager(int id)
{
    return m_library->deleteResourceManager(this->id(), id);
}

int CRyWorld::deleteIndexContext(int parentId, int contextId)
{
    // Here id() needs no this->, because no parameter is called id. The kind is not compared as in
    // the finds; the choice of library method is all that tells the library which kind is meant.
    return m_library->deleteIndexContext(id(), parentId, contextId);
}

int CRyWorld::deleteRendererContext(int parentId, int contextId)
{
    return m_library->deleteRendererContext(id(), parentId, contextId);
}

int CRyWorld::deleteSceneContext(int parentId, int contextId)
{
    return m_library->deleteSceneContext(id(), parentId, contextId);
}

int CRyWorld::deleteRenderingDeviceContext(int parentId, int contextId)
{
    return m_library->deleteRenderingDeviceContext(id(), parentId, contextId);
}

int CRyWorld::reserved41()
{
    // The numbers in these names do not match between the two classes: 41 here calls 32 there.
    return m_library->reserved32();
}

// Scene membership is kept by scene id alone.
bool CRyWorld::getSceneLayers(int sceneId, CRyAutoVector<int>& layers)
{
    return m_library->getSceneLayers(sceneId, layers);
}

bool CRyWorld::getObservers(int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers)
{
    // Both ids are passed on unchanged, including a contextId of 0.
    return m_library->getObservers(id(), objectId, contextId, observers);
}

bool CRyWorld::notifyObservers(int objectId, int contextId, const BRyNotifyReason* reason)
{
    return m_library->notifyObservers(id(), objectId, contextId, reason);
}

bool CRyWorld::getContexts(int objectId, CRyAutoVector<int>& contexts)
{
    // The object's id goes where the library's context calls take the parent's id.
    return m_library->getContexts(id(), objectId, contexts);
}

int CRyWorld::addObserver(int objectId, int contextId, BRyContextObserver* observer)
{
    return m_library->addObserver(id(), objectId, contextId, observer);
}

int CRyWorld::removeObserver(int objectId, int contextId, BRyContextObserver* observer)
{
    return m_library->removeObserver(id(), objectId, contextId, observer);
}

int CRyWorld::removeObservers(int objectId, int contextId)
{
    return m_library->removeObservers(id(), objectId, contextId);
}

int CRyWorld::addLayerToScene(int sceneId, int layerId)
{
    // The scene id comes before the layer id here and in the removal; both are ints, so the
    // compiler cannot catch a swap.
    return m_library->addLayerToScene(id(), sceneId, layerId);
}

int CRyWorld::removeLayerFromScene(int sceneId, int layerId)
{
    return m_library->removeLayerFromScene(id(), sceneId, layerId);
}

int CRyWorld::notifyRedrawArea(int layerId, const double min[3], const double max[3], const char* text)
{
    // Array parameters are really pointers, so the three values behind min and max are not checked
    // by the compiler.
    return m_library->notifyRedrawArea(id(), layerId, min, max, text);
}

int CRyWorld::notifyRedrawArea2D(int layerId, const double point[3], const float low[2], const float high[2],
                                 const char* text)
{
    return m_library->notifyRedrawArea2D(id(), layerId, point, low, high, text);
}

int CRyWorld::notifyRedrawLayer(int layerId, const char* text)
{
    return m_library->notifyRedrawLayer(id(), layerId, text);
}

int CRyWorld::reserved54(int value)
{
    // The number shifts by one on the way down: 54 calls the library's 55, and 55 below calls its
    // 56. Pairing them by equal names would reach the wrong method.
    return m_library->reserved55(id(), value);
}

int CRyWorld::reserved55(int value)
{
    return m_library->reserved56(id(), value);
}

BRyResource* CRyWorld::findResource(int handle)
{
    // The caller names no resource manager; the world id and the handle are all that is passed
    // down.
    return m_library->findResource(id(), handle);
}
