#include "standard/layers/CRyLayerSymbolLibrary.h"

#include "BRyRuntime.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRyWorld.h"
#include "IRyIndexInterfaceOctree.h"
#include "IRySceneInterfacePresentation.h"
#include "RyPlacement.h"
#include "standard/layers/RyHostArrayCopy.h"

#include <cmath>
#include <cstdint>

namespace {

const int TEMPLATE_TABLE[] = {2048, 2048};
const int SYMBOL_TABLE[] = {50, 50};

// Boxes whose diagonal is shorter than this cannot be placed in the octree.
const double MINIMUM_DIAGONAL = 1e-8;

double diagonal(const double minimum[3], const double maximum[3])
{
    const double dx = maximum[0] - minimum[0];
    const double dy = maximum[1] - minimum[1];
    const double dz = maximum[2] - minimum[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::intptr_t asItem(BRyDataset* dataset)
{
    return reinterpret_cast<std::intptr_t>(dataset);
}

int addRecords(CRySymbolTemplate& to, int count, const float (*records)[6])
{
    return to.addTriangles(count, records);
}

int addRecords(CRySymbolTemplate& to, int count, const float (*records)[12])
{
    return to.addTexturedTriangles(count, records);
}

int addRecords(CRySymbolTemplate& to, int count, const float (*records)[4])
{
    return to.addLines(count, records);
}

} // namespace

CRyLayerSymbolLibrary::CRyLayerSymbolLibrary(BRyRuntime* runtime, int id, int worldId)
    : CRyLayerSimple(runtime, TYPE_SYMBOL_LIBRARY, id, worldId, NO_POSITION_UNTIL_MADE),
      m_interface(this),
      m_presentationId(-1),
      m_maximumScale(0.0),
      m_initialised(false),
      m_templateCounter(0),
      m_tables(runtime != nullptr ? runtime->tables() : nullptr, TEMPLATE_TABLE, SYMBOL_TABLE, __FILE__, __LINE__)
{
}

CRyLayerSymbolLibrary::~CRyLayerSymbolLibrary()
{
    // The index may outlive the layer (an open context of it refuses its
    // deletion), so every symbol leaves it, placed or not as its row says.
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    m_tables.drainItems([this, index](const ItemRow& row) {
        SymbolDataset* symbol = static_cast<SymbolDataset*>(row.dataset);
        if (index != nullptr) {
            index->remove(asItem(symbol));
        }
        destroySymbol(symbol, __LINE__);
    });
    m_tables.drainTemplates([this](const CRyLayerLibraryTablesBase::TemplateRow& row) {
        destroyTemplate(static_cast<CRySymbolTemplate*>(row.entry), __LINE__);
    });
    if (m_initialised || m_presentationId > 0) {
        IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, __LINE__);
        if (renderer == nullptr || renderer->deletePresentation(m_presentationId) != 0) {
            reportError(__FILE__, __LINE__);
        }
    }
    m_presentationId = 0;
}

bool CRyLayerSymbolLibrary::isValid() const
{
    return BRyLayer::isValid() && m_tables.isValid();
}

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
    BRySceneContext* context = layerWorld != nullptr && layerWorld->findScene(sceneId) != nullptr
                                   ? layerWorld->findSceneContext(sceneId, sceneContextId)
                                   : nullptr;
    BRySceneState* state = context != nullptr ? context->getState() : nullptr;
    // The scene state's presentation interface is not declared yet: until
    // it is, no context can take the layer's presentation.
    return state != nullptr ? 1 : 1;
}

IRyLayerInterface* CRyLayerSymbolLibrary::getInterface(int interfaceType)
{
    if (initialise(__LINE__) != 0) {
        return nullptr;
    }
    if (interfaceType != IRyLayerInterfaceSymbolLibrary::INTERFACE_ID) {
        reportError(__FILE__, __LINE__);
        return nullptr;
    }
    return &m_interface;
}

SymbolDataset* CRyLayerSymbolLibrary::findSymbol(int symbolId) const
{
    ItemRow row;
    return m_tables.findItem(symbolId, row) ? static_cast<SymbolDataset*>(row.dataset) : nullptr;
}

CRySymbolTemplate* CRyLayerSymbolLibrary::lookUpTemplate(int templateId, int line) const
{
    CRySymbolTemplate* found = m_tables.findTemplate(templateId);
    if (found == nullptr) {
        reportError(__FILE__, line);
    }
    return found;
}

bool CRyLayerSymbolLibrary::lookUpSymbol(int symbolId, ItemRow& row, int line) const
{
    if (!m_tables.findItem(symbolId, row)) {
        reportError(__FILE__, line);
        return false;
    }
    return true;
}

void CRyLayerSymbolLibrary::destroySymbol(SymbolDataset* symbol, int line)
{
    ryPlacementDelete(crt(), symbol, pool(), __FILE__, line);
}

void CRyLayerSymbolLibrary::destroyTemplate(CRySymbolTemplate* symbolTemplate, int line)
{
    ryPlacementDelete(crt(), symbolTemplate, pool(), __FILE__, line);
}

void CRyLayerSymbolLibrary::notifyArea(const SymbolDataset* symbol, const char* text)
{
    BRyWorld* layerWorld = world();
    if (layerWorld == nullptr) {
        return;
    }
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
        crt()->printf("**ERROR: setSymbolMaxScale(), too late now, objects created");
        return 1;
    }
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
    if (made == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    if (!m_tables.insertTemplate(m_templateCounter + 1, made)) {
        reportError(__FILE__, __LINE__);
        destroyTemplate(made, __LINE__);
        return 1;
    }
    *templateId = ++m_templateCounter;
    return 0;
}

int CRyLayerSymbolLibrary::deleteSymbolTemplate(int templateId)
{
    CRySymbolTemplate* found = lookUpTemplate(templateId, __LINE__);
    if (found == nullptr) {
        return 1;
    }
    // A template in use stays; the call still succeeds.
    if (m_tables.templateInUse(templateId)) {
        reportError(__FILE__, __LINE__);
        return 0;
    }
    // The row goes first, so that no row can name a freed template.
    if (!m_tables.removeTemplate(templateId)) {
        reportError(__FILE__, __LINE__);
        return 0;
    }
    destroyTemplate(found, __LINE__);
    return 0;
}

int CRyLayerSymbolLibrary::setSymbolTemplateMaterial(int templateId, int materialId)
{
    CRySymbolTemplate* found = lookUpTemplate(templateId, __LINE__);
    return found != nullptr ? found->setMaterialID(materialId) : 1;
}

int CRyLayerSymbolLibrary::getSymbolTemplateMaterial(int templateId, int* materialId)
{
    CRySymbolTemplate* found = lookUpTemplate(templateId, __LINE__);
    if (found == nullptr || materialId == nullptr) {
        return 1;
    }
    *materialId = found->materialId();
    return 0;
}

template <int N>
int CRyLayerSymbolLibrary::addGeometry(int templateId, int count, const double records[][N])
{
    CRySymbolTemplate* found = lookUpTemplate(templateId, __LINE__);
    if (found == nullptr) {
        return 1;
    }
    if (count < 1) {
        return 0;
    }
    if (records == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // The template refuses values that are not finite as floats, which
    // includes doubles beyond the float range.
    float(*copy)[N] = ryCopyHostRecords<float, N>(crt(), pool(), count, records, __FILE__, __LINE__);
    if (copy == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    const int result = addRecords(*found, count, copy);
    crt()->free(copy, pool(), __FILE__, __LINE__);
    return result;
}

template int CRyLayerSymbolLibrary::addGeometry<6>(int, int, const double[][6]);
template int CRyLayerSymbolLibrary::addGeometry<12>(int, int, const double[][12]);
template int CRyLayerSymbolLibrary::addGeometry<4>(int, int, const double[][4]);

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
    const int id = layerWorld->nextSerial();
    SymbolDataset* symbol =
        ryPlacementNew<SymbolDataset>(crt(), pool(), __FILE__, __LINE__, id, found, &m_maximumScale);
    if (symbol == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    const ItemRow row{id, templateId, 0, symbol};
    if (!m_tables.insertItem(row)) {
        reportError(__FILE__, __LINE__);
        destroySymbol(symbol, __LINE__);
        return 1;
    }
    *symbolId = id;
    return 0;
}

int CRyLayerSymbolLibrary::updateSymbolIndex(int symbolId)
{
    ItemRow row;
    if (!lookUpSymbol(symbolId, row, __LINE__)) {
        return 1;
    }
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    SymbolDataset* symbol = static_cast<SymbolDataset*>(row.dataset);
    if (row.indexed != 0) {
        index->remove(asItem(symbol));
    } else {
        // Unless the row says so, moves and the deletion would not redraw
        // the symbol's area.
        row.indexed = 1;
        if (!m_tables.updateItem(row)) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
    }
    double minimum[3];
    double maximum[3];
    symbol->bounds(minimum, maximum);
    // Written so that a box with NaN corners is refused too.
    if (!(diagonal(minimum, maximum) >= MINIMUM_DIAGONAL)) {
        crt()->printf("**Error: invalid bounding box size\n");
        reportError(__FILE__, __LINE__);
        return 1;
    }
    if (index->insert(minimum, maximum, asItem(symbol)) != 0) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    return 0;
}

int CRyLayerSymbolLibrary::setSymbolLocation(int symbolId, double x, double y, double z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    ItemRow row;
    if (!lookUpSymbol(symbolId, row, __LINE__)) {
        return 1;
    }
    SymbolDataset* symbol = static_cast<SymbolDataset*>(row.dataset);
    if (row.indexed != 0) {
        notifyArea(symbol, "setSymbolLocation (old)");
    }
    symbol->setLocation(x, y, z);
    notifyArea(symbol, "setSymbolLocation (new)");
    // A move never fails because of the index.
    updateSymbolIndex(symbolId);
    return 0;
}

int CRyLayerSymbolLibrary::getSymbolLocation(int symbolId, double* x, double* y, double* z)
{
    ItemRow row;
    if (x == nullptr || y == nullptr || z == nullptr || !lookUpSymbol(symbolId, row, __LINE__)) {
        return 1;
    }
    const double* location = static_cast<SymbolDataset*>(row.dataset)->location();
    *x = location[0];
    *y = location[1];
    *z = location[2];
    return 0;
}

int CRyLayerSymbolLibrary::deleteSymbol(int symbolId)
{
    ItemRow row;
    if (!lookUpSymbol(symbolId, row, __LINE__)) {
        return 1;
    }
    // A symbol whose index cannot be reached stays, so that the index never
    // holds a freed symbol; the layer frees it when it goes.
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    SymbolDataset* symbol = static_cast<SymbolDataset*>(row.dataset);
    if (!m_tables.removeItem(symbolId)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    if (row.indexed != 0) {
        notifyArea(symbol, "deleteSymbol");
    }
    // Whatever the row says: the index answers 1 for a symbol it lacks.
    index->remove(asItem(symbol));
    destroySymbol(symbol, __LINE__);
    return 0;
}

int CRyLayerSymbolLibrary::getSymbolTemplate(int symbolId, int* templateId)
{
    if (templateId == nullptr) {
        return 1;
    }
    *templateId = 0;
    ItemRow row;
    if (!lookUpSymbol(symbolId, row, __LINE__)) {
        return 1;
    }
    *templateId = row.templateId;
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
