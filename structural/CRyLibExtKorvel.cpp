#include "structural/CRyLibExtKorvel.h"

#include "BRyRenderer.h"
#include "IRyRendererInterfacePresentation.h"
#include "RyPlacement.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "structural/CRyLayerKorvelObjects.h"

namespace {

IRyCRT* hostServices()
{
    return korvelRuntime() != nullptr ? korvelRuntime()->crt() : nullptr;
}

int hostPool()
{
    return korvelRuntime() != nullptr ? korvelRuntime()->pool() : 0;
}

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
    IRyCRT* crt = hostServices();
    switch (type) {
    case BRyLayer::TYPE_STRUCTURAL_OBJECTS:
        return ryPlacementNew<CRyLayerKorvelObjects>(crt, hostPool(), __FILE__, __LINE__, id, worldId);
    // Reinforcing bars (5) and bolts (7) are made here once their layer
    // classes exist; until then the library hears that no layer was made.
    case BRyLayer::TYPE_REINFORCING_BARS:
    case BRyLayer::TYPE_BOLTS:
    default:
        return nullptr;
    }
}

int CRyLibraryExtKorvel::deleteLayer(BRyLayer* layer)
{
    // Reinforcing-bar and bolt layers join this case with their classes;
    // until then no layer of those types can come from here.
    if (layer != nullptr && layer->layerType() == BRyLayer::TYPE_STRUCTURAL_OBJECTS) {
        ryPlacementDelete(hostServices(), layer, hostPool(), __FILE__, __LINE__);
        return 0;
    }
    if (IRyCRT* crt = hostServices()) {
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
    static CRyLibraryExtFactoryKorvel factory;
    return &factory;
}

IRyRendererInterfacePresentation* findPresentationInterface(int worldId, int rendererId)
{
    if (korvelRuntime() == nullptr) {
        return nullptr;
    }
    CRyWorld* world = korvelRuntime()->findWorld(worldId);
    if (world == nullptr) {
        return nullptr;
    }
    BRyRenderer* renderer = world->findRenderer(rendererId);
    if (renderer == nullptr) {
        return nullptr;
    }
    return IRyRendererInterfacePresentation::cast(
        hostServices(), renderer->getInterface(IRyRendererInterfacePresentation::INTERFACE_ID));
}
