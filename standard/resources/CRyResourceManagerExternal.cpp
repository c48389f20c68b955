/*
 * Keeps a renderer library's texture resources in two tables of the host's table store, one for
 * textures read from files and one for textures over copied pixels, and finds them by resource id.
 * Two small interface objects, handed out by getInterface, forward their calls to the manager,
 * which does the work. A library manager has to be set before a resource can be created, because
 * it issues the ids. Creation builds the texture, registers it and stores its row; later calls
 * look the id up in both tables and pass the request to the texture found. The tables own the
 * textures until the manager is destroyed.
 */
#include "standard/resources/CRyResourceManagerExternal.h"

#include "BRyRuntime.h"
#include "IRyResourceTexture.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyTearDownScan.h"
#include "standard/resources/CRyResourceData.h"
#include "standard/resources/CRyResourceFile.h"
#include "standard/resources/RyTexel.h"

#include <cstring>

namespace {

const int TABLE[] = {200, 200};
const int UNIQUE_INDEX[] = {1, 1};
// The key is column 0, the resource id, so a lookup needs just the id filled in and the pointer
// may be null.
const int RESOURCE_KEYS[] = {0, RY_KEY_LIST_END};

} // namespace

// The order must stay that of ResourceRow, id first and pointer second, since the host places
// fields by this list.
const int CRyResourceManagerExternal::RESOURCE_COLUMNS[] = {
    RY_COLUMN_INT32, 0,   // resource id
    RY_COLUMN_POINTER, 0, // the resource
    RY_COLUMN_END, 0};

BRyResource* CRyResourceManagerAPI::findResource(int handle)
{
    return m_manager->findResource(handle);
}

int CRyResourceManagerAPI::setManager(IRyManagerInterface* manager)
{
    return m_manager->setManager(manager);
}

int CRyResourceManagerExternalManagement::createFileResource(const char* path, std::int32_t* resourceId)
{
    return m_manager->createFileResource(path, resourceId);
}

int CRyResourceManagerExternalManagement::createDataResource(std::int32_t format, std::int32_t width,
                                                             std::int32_t height, const void* pixels,
                                                             std::int32_t* resourceId)
{
    return m_manager->createDataResource(format, width, height, pixels, resourceId);
}

int CRyResourceManagerExternalManagement::setTexturePixels(std::int32_t resourceId, const void* pixels)
{
    return m_manager->setTexturePixels(resourceId, pixels);
}

// Answers success without touching the manager or any resource.
int CRyResourceManagerExternalManagement::reservedSlot4(std::int32_t)
{
    return 0;
}

int CRyResourceManagerExternalManagement::getTextureFormat(std::int32_t resourceId, std::int32_t* format)
{
    return m_manager->getTextureFormat(resourceId, format);
}

int CRyResourceManagerExternalManagement::getTextureSize(std::int32_t resourceId, std::int32_t* width,
                                                         std::int32_t* height)
{
    return m_manager->getTextureSize(resourceId, width, height);
}

int CRyResourceManagerExternalManagement::getPixels(std::int32_t resourceId, void* buffer, std::int32_t bufferSize)
{
    return m_manager->getPixels(resourceId, buffer, bufferSize);
}

int CRyResourceManagerExternalManagement::setTextureFilter(std::int32_t resourceId, std::int32_t filter)
{
    return m_manager->setTextureFilter(resourceId, filter);
}

// Creates both tables with their indexes. A refused table gives its index the value 0 as well, and
// nothing is reported from here: the creator has to ask isValid.
CRyResourceManagerExternal::CRyResourceManagerExternal(BRyRuntime* runtime, int id, int worldId)
    : BRyResourceManager(hostServices(runtime), SUBTYPE, id, worldId), m_api(this), m_management(this),
      m_runtime(runtime)
{
    IRyTableStore* tables = runtime != nullptr ? runtime->tables() : nullptr;
    if (tables == nullptr) {
        return;
    }
    m_fileTable = tables->createTable(TABLE, RESOURCE_COLUMNS, __FILE__, __LINE__);
    m_fileIndex = m_fileTable != 0 ? tables->createIndex(m_fileTable, UNIQUE_INDEX, RESOURCE_KEYS, __FILE__, __LINE__) : 0;
    m_dataTable = tables->createTable(TABLE, RESOURCE_COLUMNS, __FILE__, __LINE__);
    m_dataIndex = m_dataTable != 0 ? tables->createIndex(m_dataTable, UNIQUE_INDEX, RESOURCE_KEYS, __FILE__, __LINE__) : 0;
}

// Tears down in dependency order: the resources first, because their pointers can be reached only
// through the table rows, then the indexes, then the tables they were built on. Handles that are 0
// after a partly failed construction are skipped.
CRyResourceManagerExternal::~CRyResourceManagerExternal()
{
    destroyResources(m_fileTable);
    destroyResources(m_dataTable);
    IRyTableStore* tables = m_runtime != nullptr ? m_runtime->tables() : nullptr;
    if (tables == nullptr) {
        return;
    }
    const RyTableHandle indexes[] = {m_fileIndex, m_dataIndex};
    for (RyTableHandle index : indexes) {
        if (index != 0) {
            tables->destroyIndex(index);
        }
    }
    const RyTableHandle resourceTables[] = {m_fileTable, m_dataTable};
    for (RyTableHandle table : resourceTables) {
        if (table != 0) {
            tables->destroyTable(table);
        }
    }
}

// Checking the indexes is enough, since an index is created only on a table that exists.
bool CRyResourceManagerExternal::isValid() const
{
    return BRyResourceManager::isValid() && m_fileIndex != 0 && m_dataIndex != 0;
}

IRyCRT* CRyResourceManagerExternal::crt() const
{
    return hostServices(m_runtime);
}

int CRyResourceManagerExternal::pool() const
{
    return m_runtime != nullptr ? m_runtime->pool() : 0;
}

// Deletes the object behind each row the scan yields and then lets the scan report what it could
// not reach. The table must still exist at this point; the handle 0 is accepted and does nothing.
void CRyResourceManagerExternal::destroyResources(RyTableHandle table)
{
    IRyTableStore* tables = m_runtime != nullptr ? m_runtime->tables() : nullptr;
    if (tables == nullptr || table == 0) {
        return;
    }
    CRyTearDownScan scan(tables, table, __FILE__, __LINE__);
    ResourceRow row;
    while (scan.next(&row)) {
        ryPlacementDelete(crt(), row.resource, pool(), __FILE__, __LINE__);
    }
    scan.reportLeftBehind(crt(), "the resources of a resource manager", __FILE__, __LINE__);
}

IRyResourceManagerInterface* CRyResourceManagerExternal::getInterface(int interfaceType)
{
    switch (interfaceType) {
    case IRyResourceManagerAPI::INTERFACE_ID:
        return &m_api;
    case IRyResourceManagerExternalManagement::INTERFACE_ID:
        return &m_management;
    default:
        return nullptr;
    }
}

// Searches the file textures first, then the data textures; null when neither table has the id.
BRyResource* CRyResourceManagerExternal::findResource(int resourceId)
{
    IRyTableStore* tables = m_runtime != nullptr ? m_runtime->tables() : nullptr;
    if (tables == nullptr) {
        return nullptr;
    }
    ResourceRow row = {resourceId, nullptr};
    if (m_fileIndex != 0 && tables->find(m_fileIndex, &row) == 0) {
        return row.resource;
    }
    // The first lookup was given the row to write into, so the key is set afresh before the
    // second.
    row.resourceId = resourceId;
    if (m_dataIndex != 0 && tables->find(m_dataIndex, &row) == 0) {
        return row.resource;
    }
    return nullptr;
}

// The first non-null manager stays for good: a later call answers 1, even with the same pointer.
// Passing null while none is set answers 0 and leaves the place open.
int CRyResourceManagerExternal::setManager(IRyResourceManagerAPI::IRyManagerInterface* manager)
{
    if (m_libraryManager != nullptr) {
        return 1;
    }
    m_libraryManager = manager;
    return 0;
}

// Gets an id from the library manager and files the resource under it. Callers must have checked
// m_libraryManager. On false the resource still belongs to the caller, who has to delete it, and
// *resourceId is unwritten.
bool CRyResourceManagerExternal::registerAndStore(BRyResource* resource, RyTableHandle table,
                                                  std::int32_t* resourceId)
{
    // The handle 0 means the registration was refused, which keeps 0 free as the "no resource"
    // answer.
    const int handle = m_libraryManager->registerResource(worldId(), id());
    if (handle == 0) {
        return false;
    }
    const ResourceRow row = {handle, resource};
    if (m_runtime->tables()->insert(table, &row) != 0) {
        return false;
    }
    *resourceId = handle;
    return true;
}

// Clears *resourceId before anything can fail, so a caller sees 0 after every failure past the
// null check.
int CRyResourceManagerExternal::createFileResource(const char* path, std::int32_t* resourceId)
{
    if (resourceId == nullptr) {
        return 1;
    }
    *resourceId = 0;
    if (m_libraryManager == nullptr) {
        crt()->error(__FILE__, __LINE__);
        return 1;
    }
    CRyResourceFile* resource = ryPlacementNew<CRyResourceFile>(crt(), pool(), __FILE__, __LINE__, crt(), pool());
    if (resource == nullptr) {
        return 1;
    }
    // The file is opened before registering, so a path that cannot be read uses up no id.
    if (resource->open(path) != 0 || !registerAndStore(resource, m_fileTable, resourceId)) {
        ryPlacementDelete(crt(), resource, pool(), __FILE__, __LINE__);
        return 1;
    }
    return 0;
}

int CRyResourceManagerExternal::createDataResource(std::int32_t format, std::int32_t width, std::int32_t height,
                                                   const void* pixels, std::int32_t* resourceId)
{
    if (resourceId == nullptr) {
        return 1;
    }
    *resourceId = 0;
    if (m_libraryManager == nullptr) {
        crt()->error(__FILE__, __LINE__);
        return 1;
    }
    // Also null when the pixels cannot be copied: a texture without its
    // pixels is not made at all.
    CRyResourceData* resource = ryPlacementNew<CRyResourceData>(crt(), pool(), __FILE__, __LINE__, crt(), pool(),
                                                                format, width, height, pixels);
    if (resource == nullptr) {
        return 1;
    }
    if (!registerAndStore(resource, m_dataTable, resourceId)) {
        crt()->error(__FILE__, __LINE__);
        ryPlacementDelete(crt(), resource, pool(), __FILE__, __LINE__);
        return 1;
    }
    return 0;
}

// The interface type is compared first because static_cast does no check of its own at run time.
IRyResourceTexture* CRyResourceManagerExternal::findTexture(int resourceId)
{
    BRyResource* resource = findResource(resourceId);
    if (resource == nullptr || resource->interfaceType() != IRyResourceTexture::INTERFACE_ID) {
        return nullptr;
    }
    return static_cast<IRyResourceTexture*>(resource);
}

// Answers 1 for an unknown id, and also for a file texture, which refuses to be written.
int CRyResourceManagerExternal::setTexturePixels(std::int32_t resourceId, const void* pixels)
{
    IRyResourceTexture* texture = findTexture(resourceId);
    return texture != nullptr ? texture->setTexturePixels(pixels) : 1;
}

int CRyResourceManagerExternal::getTextureFormat(std::int32_t resourceId, std::int32_t* format)
{
    IRyResourceTexture* texture = findTexture(resourceId);
    return texture != nullptr ? texture->getTextureFormat(format) : 1;
}

int CRyResourceManagerExternal::getTextureSize(std::int32_t resourceId, std::int32_t* width, std::int32_t* height)
{
    IRyResourceTexture* texture = findTexture(resourceId);
    return texture != nullptr ? texture->getTextureSize(width, height) : 1;
}

int CRyResourceManagerExternal::setTextureFilter(std::int32_t resourceId, std::int32_t filter)
{
    IRyResourceTexture* texture = findTexture(resourceId);
    return texture != nullptr ? texture->setTextureFilter(filter) : 1;
}

// Reads the pixels in the texture's own format. For example, a 4 by 2 texture at 3 bytes per pixel
// needs 24 bytes; a buffer of 24 or more is filled directly, while one of 10 receives the first 10
// bytes by way of a temporary block.
int CRyResourceManagerExternal::getPixels(std::int32_t resourceId, void* buffer, std::int32_t bufferSize)
{
    IRyResourceTexture* texture = findTexture(resourceId);
    if (texture == nullptr || buffer == nullptr) {
        return 1;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 0;
    texture->getTextureSize(&width, &height);
    texture->getTextureFormat(&format);
    const int bytes = texelBytes(format);
    if (bytes == 0) {
        crt()->error(__FILE__, __LINE__);
        return 1;
    }
    // Textures never hold more than a signed 32-bit count of bytes, so the
    // product fits.
    const std::int64_t needed = static_cast<std::int64_t>(bytes) * width * height;
    // Width and height start at 0, so a size that was not filled in ends here too.
    if (needed <= 0) {
        return 1;
    }
    if (bufferSize >= needed) {
        return texture->getTexturePixels(format, width, height, buffer);
    }
    // A short buffer gets the leading bytes of the whole texture.
    void* whole = crt()->alloc(static_cast<std::size_t>(needed), pool(), __FILE__, __LINE__);
    if (whole == nullptr) {
        return 1;
    }
    const int answer = texture->getTexturePixels(format, width, height, whole);
    // A zero or negative bufferSize copies nothing; cast to size_t, a negative one would become a
    // huge length. The upper end is covered, as bufferSize is below needed on this path.
    if (answer == 0 && bufferSize > 0) {
        std::memcpy(buffer, whole, static_cast<std::size_t>(bufferSize));
    }
    // Runs whether or not the read succeeded, which is why the answer is held until after it.
    crt()->free(whole, pool(), __FILE__, __LINE__);
    return answer;
}
