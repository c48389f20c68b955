/*
 * Runs a library of symbols built from shared templates, with one presentation that supplies their
 * materials. The index, renderer and presentation are made on demand by initialise, which both
 * getInterface and sceneAttach call first. A client then has to follow an order: set the maximum
 * scale, create templates, create symbols from them, and give each symbol a location. The scale is
 * shared by address with the symbols and is frozen once the first template exists. Changes to a
 * symbol's place are announced to the world as redraw areas before and after the move.
 */
#include "standard/layers/CRyLayerSymbolLibrary.h"

#include "BRyRuntime.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRySceneState.h"
#include "BRyWorld.h"
#include "IRySceneInterfacePresentation.h"
#include "RyPlacement.h"

#include <cmath>

namespace {

const int TEMPLATE_TABLE[] = {2048, 2048};
const int SYMBOL_TABLE[] = {50, 50};

} // namespace

// The embedded interface receives this while the layer is still under construction; its
// constructor only stores the pointer. The presentation id stays -1 until initialise succeeds.
CRyLayerSymbolLibrary::CRyLayerSymbolLibrary(BRyRuntime* runtime, int id, int worldId)
    : CRyLayerLibrary(runtime, TYPE_SYMBOL_LIBRARY, id, worldId, TEMPLATE_TABLE, SYMBOL_TABLE, __FILE__, __LINE__),
      m_interface(this),
      m_presentationId(-1),
      m_maximumScale(0.0),
      m_initialised(false),
      m_templateCounter(0)
{
}

CRyLayerSymbolLibrary::~CRyLayerSymbolLibrary()
{
    // Symbols were given the address of m_maximumScale and may sit in the octree, so they are
    // released while this object's members and the index still exist. The base destructor, which
    // deletes the index and renderer, runs after this body.
    releaseAll(false);
    // An uninitialised layer has no presentation to delete. A failed deletion can only be reported
    // here, as a destructor has no answer to give.
    if (m_initialised) {
        IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, __LINE__);
        if (renderer == nullptr || renderer->deletePresentation(m_presentationId) != 0) {
            reportError(__FILE__, __LINE__);
        }
    }
    m_presentationId = 0;
}

bool CRyLayerSymbolLibrary::isValid() const
{
    return BRyLayer::isValid() && tablesAreValid();
}

// Can be called repeatedly. If only the presentation fails, the index and renderer stay, and the
// next call goes straight on to retry the presentation. The line is the caller's, so that reports
// point to the operation that needed the objects.
int CRyLayerSymbolLibrary::initialise(int line)
{
    if (m_initialised) {
        return 0;
    }
    if (initIndexAndRenderer(__FILE__, line) != 0) {
        return 1;
    }
    IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, line);
    int made = 0;
    if (renderer == nullptr || renderer->createPresentation(&made, __FILE__, line) != 0) {
        reportError(__FILE__, line);
        return 1;
    }
    m_presentationId = made;
    // Set only after the presentation id is stored, because the destructor deletes that id
    // whenever this flag is true.
    m_initialised = true;
    return 0;
}

int CRyLayerSymbolLibrary::sceneAttach(int sceneId, int sceneContextId)
{
    // The library may announce a scene context before anyone asked for the
    // interface; the presentation it binds must exist by then.
    if (initialise(__LINE__) != 0) {
        return 1;
    }
    BRyWorld* layerWorld = world();
    // The scene is looked up before its context, and any missing link makes the rest of the chain
    // null, candidate included.
    BRySceneContext* context = layerWorld != nullptr && layerWorld->findScene(sceneId) != nullptr
                                   ? layerWorld->findSceneContext(sceneId, sceneContextId)
                                   : nullptr;
    BRySceneState* state = context != nullptr ? context->getState() : nullptr;
    IRySceneInterface* candidate =
        state != nullptr ? state->getInterface(IRySceneInterfacePresentation::INTERFACE_ID) : nullptr;
    IRySceneInterfacePresentation* presentation = IRySceneInterfacePresentation::cast(crt(), candidate);
    if (presentation == nullptr) {
        return 1;
    }
    return presentation->setLayerPresentation(id(), 0, m_presentationId) == 0 ? 0 : 1;
}

IRyLayerInterface* CRyLayerSymbolLibrary::getInterface(int interfaceType)
{
    // Runs before the type test, so a request for a refused type still leaves the index, renderer
    // and presentation made.
    if (initialise(__LINE__) != 0) {
        return nullptr;
    }
    if (interfaceType != IRyLayerInterfaceSymbolLibrary::INTERFACE_ID) {
        reportError(__FILE__, __LINE__);
        return nullptr;
    }
    return &m_interface;
}

void CRyLayerSymbolLibrary::notifyArea(const SymbolDataset* symbol, const char* text)
{
    BRyWorld* layerWorld = world();
    if (layerWorld == nullptr) {
        return;
    }
    // A symbol's extent is two-dimensional around a point in space, so it goes out as a 2D notice
    // instead of through notifyVolume.
    double location[3];
    float low[2];
    float high[2];
    symbol->getExtents(location, low, high);
    layerWorld->notifyRedrawArea2D(id(), location, low, high, text);
}

int CRyLayerSymbolLibrary::setSymbolMaxScale(double scale)
{
    // A negative scale would turn every box inside out.
    if (!std::isfinite(scale) || scale < 0.0) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // Symbol boxes are made for the scale; they would not grow with it.
    if (m_templateCounter > 0) {
        // The counter is never lowered, so deleting the templates does not make the scale
        // changeable again.
        crt()->printf("**ERROR: setSymbolMaxScale(), too late now, objects created");
        return 1;
    }
    // Zero gets this far but still counts as unset, because createSymbolTemplate refuses to work
    // while the scale is 0.0.
    m_maximumScale = scale;
    return 0;
}

int CRyLayerSymbolLibrary::createSymbolTemplate(int* templateId)
{
    if (templateId == nullptr) {
        return 1;
    }
    *templateId = 0;
    if (m_maximumScale == 0.0) {
        crt()->printf("Symbol layer: set max scale before creating templates\n");
        return 1;
    }
    CRySymbolTemplate* made = ryPlacementNew<CRySymbolTemplate>(crt(), pool(), __FILE__, __LINE__, crt(), pool());
    // The counter moves only after the template is stored. With the counter at 4 the template is
    // stored as 5; if that is refused the counter stays 4 and the next attempt uses 5 again.
    if (storeTemplate(made, m_templateCounter + 1) != 0) {
        return 1;
    }
    *templateId = ++m_templateCounter;
    return 0;
}

int CRyLayerSymbolLibrary::createSymbol(int* symbolId, int templateId)
{
    if (symbolId == nullptr) {
        return 1;
    }
    *symbolId = 0;
    CRySymbolTemplate* found = lookUpTemplate(templateId, __LINE__);
    BRyWorld* layerWorld = world();
    if (found == nullptr || layerWorld == nullptr) {
        return 1;
    }
    // Symbol ids come from the world's serial, unlike template ids, which this layer counts
    // itself.
    const int id = layerWorld->nextSerial();
    SymbolDataset* symbol =
        ryPlacementNew<SymbolDataset>(crt(), pool(), __FILE__, __LINE__, id, found, &m_maximumScale);
    if (storeItem(id, templateId, symbol) != 0) {
        return 1;
    }
    *symbolId = id;
    return 0;
}

void CRyLayerSymbolLibrary::announceDeleted(const SymbolDataset* symbol)
{
    // The area is read from the symbol, so this has to run before the symbol is freed.
    notifyArea(symbol, "deleteSymbol");
}

bool CRyLayerSymbolLibrary::indexBox(const SymbolDataset* symbol, double minimum[3], double maximum[3])
{
    symbol->bounds(minimum, maximum);
    return !refuseBox(minimum, maximum, __FILE__, __LINE__);
}

int CRyLayerSymbolLibrary::setSymbolLocation(int symbolId, double x, double y, double z)
{
    // Checked before the lookup and any notice, so a refused position leaves the symbol where it
    // was.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    ItemRow row;
    if (!lookUpItem(symbolId, row, __LINE__)) {
        return 1;
    }
    SymbolDataset* symbol = static_cast<SymbolDataset*>(row.dataset);
    // Only an indexed symbol has an old place to redraw. This notice must precede setLocation,
    // because notifyArea reads the symbol's current location.
    if (row.indexed != 0) {
        notifyArea(symbol, "setSymbolLocation (old)");
    }
    symbol->setLocation(x, y, z);
    notifyArea(symbol, "setSymbolLocation (new)");
    // A move never fails because of the index.
    updateItemIndex(symbolId);
    return 0;
}

int CRyLayerSymbolLibrary::getSymbolLocation(int symbolId, double* x, double* y, double* z)
{
    ItemRow row;
    // All tests come before the first write, so the outputs are untouched on failure.
    if (x == nullptr || y == nullptr || z == nullptr || !lookUpItem(symbolId, row, __LINE__)) {
        return 1;
    }
    const double* location = static_cast<SymbolDataset*>(row.dataset)->location();
    *x = location[0];
    *y = location[1];
    *z = location[2];
    return 0;
}

int CRyLayerSymbolLibrary::createMaterial(int* materialId, int unused1, int unused2)
{
    IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, __LINE__);
    if (renderer == nullptr || renderer->createMaterial(materialId, unused1, unused2) != 0) {
        return 1;
    }
    // Symbols lie over the scene; the setting's own answer does not decide
    // the outcome.
    renderer->setMaterialFrontBuffer(m_presentationId, *materialId, 0, 1);
    return 0;
}
