/*
 * Makes and destroys the three kinds of structural layer and finds the presentation interface of a
 * renderer. KorvelHost binds CRyModuleHost to korvelRuntime, so services, pool and world lookups
 * go through the runtime that CRyLibraryExtFactoryKorvel holds. createLayer and deleteLayer accept
 * the same three types and name the same pool, so a layer is given back where it was taken from.
 */
#include "structural/CRyLibExtKorvel.h"

#include "BRyRenderer.h"
#include "IRyRendererInterfacePresentation.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "structural/CRyLayerKorvelBolt.h"
#include "structural/CRyLayerKorvelObjects.h"
#include "structural/CRyLayerKorvelRebar.h"

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

} // namespace

CRyRuntime* korvelRuntime()
{
    return CRyLibraryExtFactoryKorvel::runtime();
}

CRyLibraryExtKorvel::CRyLibraryExtKorvel(IRyCRT* crt)
    : CRyLibraryExtNamed(crt, "Korvel", "R&D/Halvo ", __FILE__, __LINE__)
{
}

CRyLibraryExtKorvel::~CRyLibraryExtKorvel() = default;

BRyLayer* CRyLibraryExtKorvel::createLayer(int type, int id, int worldId)
{
    IRyCRT* crt = KorvelHost::services();
    switch (type) {
    case BRyLayer::TYPE_STRUCTURAL_OBJECTS:
        return ryPlacementNew<CRyLayerKorvelObjects>(crt, KorvelHost::pool(), __FILE__, __LINE__, id, worldId);
    case BRyLayer::TYPE_BOLTS:
        return ryPlacementNew<CRyLayerKorvelBolt>(crt, KorvelHost::pool(), __FILE__, __LINE__, id, worldId);
    case BRyLayer::TYPE_REINFORCING_BARS:
        return ryPlacementNew<CRyLayerKorvelRebar>(crt, KorvelHost::pool(), __FILE__, __LINE__, id, worldId);
    default:
        // A type outside the three gives null without an error report, whereas deleteLayer does
        // report one.
        return nullptr;
    }
}

int CRyLibraryExtKorvel::deleteLayer(BRyLayer* layer)
{
    // Null and layers of other types skip this branch: they are not destroyed, and the caller gets
    // 1 instead of 0.
    if (layer != nullptr && (layer->layerType() == BRyLayer::TYPE_STRUCTURAL_OBJECTS ||
                             layer->layerType() == BRyLayer::TYPE_REINFORCING_BARS ||
                             layer->layerType() == BRyLayer::TYPE_BOLTS)) {
        ryPlacementDelete(KorvelHost::services(), layer, KorvelHost::pool(), __FILE__, __LINE__);
        return 0;
    }
    // Without services there is nothing to report through, so the result 1 is then the only sign
    // of failure.
    if (IRyCRT* crt = KorvelHost::services()) {
        crt->error(__FILE__, __LINE__);
    }
    return 1;
}

CRyLibraryExtFactoryKorvel::~CRyLibraryExtFactoryKorvel() = default;

BRyLibraryExt* CRyLibraryExtFactoryKorvel::createExtension()
{
    return allocateExtension(__FILE__, __LINE__);
}

void CRyLibraryExtFactoryKorvel::destroyExtension(BRyLibraryExt* extension)
{
    releaseExtension(extension, __FILE__, __LINE__);
}

CRyLibraryExtFactoryKorvel* getLibraryExtFactoryKorvel()
{
    // A local static is initialised once even when threads race here; callers share the object and
    // must not delete it.
    static CRyLibraryExtFactoryKorvel factory;
    return &factory;
}

IRyRendererInterfacePresentation* findPresentationInterface(int worldId, int rendererId)
{
    CRyWorld* world = KorvelHost::findWorld(worldId);
    if (world == nullptr) {
        return nullptr;
    }
    BRyRenderer* renderer = world->findRenderer(rendererId);
    if (renderer == nullptr) {
        return nullptr;
    }
    return IRyRendererInterfacePresentation::cast(
        KorvelHost::services(), renderer->getInterface(IRyRendererInterfacePresentation::INTERFACE_ID));
}
