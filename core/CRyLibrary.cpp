#include "core/CRyLibrary.h"

#include "CRyString.h"
#include "core/CRyLibraryGlobals.h"
#include "platform/win32/kernel32.h"

#include <cstring>

namespace {

IRyCRT* services()
{
    return libraryGlobals().crt;
}

void reportError(int line)
{
    if (IRyCRT* crt = services()) {
        crt->error(__FILE__, line);
    }
}

// The entry point an extension module exports with C linkage.
typedef int (*ExtensionEntryPoint)(BRyLibrary* library, int reserved);

const char* const kExtensionEntryPointName = "initializeRy3dLibraryExtension";

} // namespace

CRyLibrary& CRyLibrary::instance()
{
    // Built on first use, not at load time, and destroyed at process exit.
    static CRyLibrary library;
    return library;
}

CRyLibrary::CRyLibrary() : m_nextId(0), m_nextSerial(0) {}

CRyLibrary::~CRyLibrary()
{
    // At process exit the host's table store may already be gone, so handles
    // a host never released by shutting down are forgotten, not released.
    m_registry.forgetHandles();
}

void CRyLibrary::start()
{
    m_nextId = 1;
    m_nextSerial = 1;
    // A failed build is reported by the registry; every operation that needs
    // a missing table then fails on its own.
    m_registry.build();
}

void CRyLibrary::stop()
{
    m_registry.release();
}

// The object life cycle, scene membership, observers and notices are built
// on the registry in their own step; until then these operations answer
// failure, which start-up and shut-down do not depend on.
int CRyLibrary::cleanUp() { return 0; }
CRyWorld* CRyLibrary::createWorld(int* id, const char*, int)
{
    if (id != nullptr) {
        *id = 0;
    }
    return nullptr;
}
CRyWorld* CRyLibrary::findWorld(int) { return nullptr; }
int CRyLibrary::deleteWorld(int) { return 1; }

BRyLayer* CRyLibrary::createLayer(int, int, int*, const char*, int) { return nullptr; }
BRyIndex* CRyLibrary::createIndex(int, int, int*) { return nullptr; }
BRyIndexContext* CRyLibrary::createIndexContext(int, int, int*) { return nullptr; }
BRyRenderer* CRyLibrary::createRenderer(int, int, int*) { return nullptr; }
BRyRendererContext* CRyLibrary::createRendererContext(int, int, int*) { return nullptr; }
BRyScene* CRyLibrary::createScene(int, int, int*, const char*, int) { return nullptr; }
BRySceneContext* CRyLibrary::createSceneContext(int, int, int*, const char*, int) { return nullptr; }
BRyInteractor* CRyLibrary::createInteractor(int, int, int*, const char*, int) { return nullptr; }
BRyRenderingDevice* CRyLibrary::createRenderingDevice(int, int, int*, const char*, int) { return nullptr; }
BRyRenderingDeviceContext* CRyLibrary::createRenderingDeviceContext(int, int, int*, const char*, int) { return nullptr; }
BRyView* CRyLibrary::createView(int, int, int*, const char*, int) { return nullptr; }
BRyWindow* CRyLibrary::createWindow(int, int, int*, const char*, int) { return nullptr; }
BRyResourceManager* CRyLibrary::createResourceManager(int, int, int*, const char*, int) { return nullptr; }

int CRyLibrary::deleteLayer(int, int) { return 1; }
int CRyLibrary::deleteIndex(int, int) { return 1; }
int CRyLibrary::deleteIndexContext(int, int, int) { return 1; }
int CRyLibrary::deleteRenderer(int, int) { return 1; }
int CRyLibrary::deleteRendererContext(int, int, int) { return 1; }
int CRyLibrary::deleteScene(int, int) { return 1; }
int CRyLibrary::deleteSceneContext(int, int, int) { return 1; }
int CRyLibrary::deleteInteractor(int, int) { return 1; }
int CRyLibrary::deleteRenderingDevice(int, int) { return 1; }
int CRyLibrary::deleteRenderingDeviceContext(int, int, int) { return 1; }
int CRyLibrary::deleteView(int, int) { return 1; }
int CRyLibrary::deleteWindow(int, int) { return 1; }
int CRyLibrary::deleteResourceManager(int, int) { return 1; }

int CRyLibrary::reserved32()
{
    return 0;
}

BRyLayer* CRyLibrary::findLayer(int, int) { return nullptr; }
BRyIndex* CRyLibrary::findIndex(int, int) { return nullptr; }
BRyRenderer* CRyLibrary::findRenderer(int, int) { return nullptr; }
BRyScene* CRyLibrary::findScene(int, int) { return nullptr; }
BRyInteractor* CRyLibrary::findInteractor(int, int) { return nullptr; }
BRyView* CRyLibrary::findView(int, int) { return nullptr; }
BRyWindow* CRyLibrary::findWindow(int, int) { return nullptr; }
BRyRenderingDevice* CRyLibrary::findRenderingDevice(int, int) { return nullptr; }
BRyResourceManager* CRyLibrary::findResourceManager(int, int) { return nullptr; }

bool CRyLibrary::getSceneLayers(int, CRyAutoVector<int>&) { return false; }
bool CRyLibrary::getObservers(int, int, int, CRyAutoVector<BRyContextObserver*>&) { return false; }
bool CRyLibrary::notifyObservers(int, int, int, BRyNotifyReason*) { return false; }
bool CRyLibrary::getContexts(int, int, CRyAutoVector<int>&) { return false; }
int CRyLibrary::addLayerToScene(int, int, int) { return 1; }
int CRyLibrary::removeLayerFromScene(int, int, int) { return 1; }
int CRyLibrary::findContext(int, int, int, BRyContext** context)
{
    if (context != nullptr) {
        *context = nullptr;
    }
    return 1;
}
int CRyLibrary::addObserver(int, int, int, BRyContextObserver*) { return 1; }
int CRyLibrary::removeObserver(int, int, int, BRyContextObserver*) { return 1; }
int CRyLibrary::removeObservers(int, int, int) { return 1; }
int CRyLibrary::notifyRedrawArea(int, int, const double*, const double*, const char*) { return 1; }
int CRyLibrary::notifyRedrawArea2D(int, int, const double*, const float*, const float*, const char*) { return 1; }
int CRyLibrary::notifyRedrawLayer(int, int, const char*) { return 1; }
BRyResource* CRyLibrary::findResource(int, int) { return nullptr; }

int CRyLibrary::nextSerial()
{
    return m_nextSerial++;
}

int CRyLibrary::registerResource(int worldId, int managerId)
{
    return m_registry.registerResource(worldId, managerId);
}

int CRyLibrary::reserved55(int, int)
{
    return 1;
}

int CRyLibrary::reserved56(int, int)
{
    return 1;
}

int CRyLibrary::reservedManagerSlot2(int, int, int)
{
    return 1;
}

int CRyLibrary::loadExtension(const char* moduleName)
{
    // The module stays loaded whatever happens: an extension it registered
    // may still be in use.
    HMODULE module = LoadLibraryExA(moduleName, nullptr, 0);
    if (module == nullptr) {
        return 1;
    }
    FARPROC procedure = GetProcAddress(module, kExtensionEntryPointName);
    if (procedure == nullptr) {
        return 1;
    }
    // Through the generic function type, as any function pointer may be
    // converted to another and back.
    ExtensionEntryPoint entryPoint = reinterpret_cast<ExtensionEntryPoint>(reinterpret_cast<void (*)()>(procedure));
    return entryPoint(this, 0) == 0 ? 0 : 1;
}

int CRyLibrary::registerExtension(BRyLibraryExt* extension, CRyString* name, CRyString* vendor)
{
    CRyRegistry::ExtensionRow row;
    std::memset(&row, 0, sizeof(row));
    row.useCount = 0;
    row.reserved1 = 1;
    row.reserved2 = 0;
    row.extension = extension;
    if (name != nullptr) {
        name->copyTo(CRyRegistry::TEXT_SIZE, row.name);
    }
    if (vendor != nullptr) {
        vendor->copyTo(CRyRegistry::TEXT_SIZE, row.vendor);
    }
    if (IRyCRT* crt = services()) {
        crt->copyString(row.information, "<Not available>", CRyRegistry::TEXT_SIZE);
    }
    m_registry.addExtension(row);
    if (IRyCRT* crt = services()) {
        crt->printf("New extension: %s %s\n", row.name, row.vendor);
    }
    return 0;
}

int CRyLibrary::unregisterExtension(BRyLibraryExt* extension)
{
    CRyRegistry::ExtensionRow row;
    if (m_registry.findExtension(row, extension) != 0) {
        return 1;
    }
    if (row.useCount != 0) {
        reportError(__LINE__);
        return 1;
    }
    return m_registry.removeExtension(extension);
}
