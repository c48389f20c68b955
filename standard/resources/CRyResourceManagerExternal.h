#pragma once

#include "BRyResourceManager.h"
#include "IRyResourceManagerAPI.h"
#include "IRyResourceManagerExternalManagement.h"
#include "IRyTableStore.h"

#include <cstdint>

class BRyRuntime;
class CRyResourceManagerExternal;
class IRyResourceTexture;

// The library's view of the manager (interface id 1); forwards to it.
class CRyResourceManagerAPI : public IRyResourceManagerAPI {
public:
    explicit CRyResourceManagerAPI(CRyResourceManagerExternal* manager) : m_manager(manager) {}

    BRyResource* findResource(int handle) override;
    int setManager(IRyManagerInterface* manager) override;

private:
    CRyResourceManagerExternal* m_manager;
};

// The host's view of the manager (interface id 2); forwards to it.
class CRyResourceManagerExternalManagement : public IRyResourceManagerExternalManagement {
public:
    explicit CRyResourceManagerExternalManagement(CRyResourceManagerExternal* manager) : m_manager(manager) {}

    int createFileResource(const char* path, std::int32_t* resourceId) override;
    int createDataResource(std::int32_t format, std::int32_t width, std::int32_t height, const void* pixels,
                           std::int32_t* resourceId) override;
    int setTexturePixels(std::int32_t resourceId, const void* pixels) override;
    int reservedSlot4(std::int32_t unused) override;
    int getTextureFormat(std::int32_t resourceId, std::int32_t* format) override;
    int getTextureSize(std::int32_t resourceId, std::int32_t* width, std::int32_t* height) override;
    int getPixels(std::int32_t resourceId, void* buffer, std::int32_t bufferSize) override;
    int setTextureFilter(std::int32_t resourceId, std::int32_t filter) override;

private:
    CRyResourceManagerExternal* m_manager;
};

// The external resource manager (resource manager subtype 1): texture
// resources read from BMP files or made from host pixels. Every resource
// takes a library-wide resource id from the library, through which the
// texture manager finds it again. Resources live until their manager goes.
class CRyResourceManagerExternal : public BRyResourceManager {
public:
    enum { SUBTYPE = 1 };

    // A row of the file and data resource tables: one field per column of
    // RESOURCE_COLUMNS, without gaps (the host places fields by the column
    // list alone).
#pragma pack(push, 1)
    struct ResourceRow {
        std::int32_t resourceId;
        BRyResource* resource;
    };
#pragma pack(pop)
    static const int RESOURCE_COLUMNS[];

    CRyResourceManagerExternal(BRyRuntime* runtime, int id, int worldId);
    ~CRyResourceManagerExternal() override;

    // False when the host refused the resource tables or part of the head.
    bool isValid() const;

    // 1 the library's interface, 2 the host's; null otherwise, unreported.
    IRyResourceManagerInterface* getInterface(int interfaceType) override;

    BRyResource* findResource(int resourceId);
    int setManager(IRyResourceManagerAPI::IRyManagerInterface* manager);

    int createFileResource(const char* path, std::int32_t* resourceId);
    int createDataResource(std::int32_t format, std::int32_t width, std::int32_t height, const void* pixels,
                           std::int32_t* resourceId);
    int setTexturePixels(std::int32_t resourceId, const void* pixels);
    int getTextureFormat(std::int32_t resourceId, std::int32_t* format);
    int getTextureSize(std::int32_t resourceId, std::int32_t* width, std::int32_t* height);
    int getPixels(std::int32_t resourceId, void* buffer, std::int32_t bufferSize);
    int setTextureFilter(std::int32_t resourceId, std::int32_t filter);

private:
    // A texture of this manager by resource id; null for an unknown id or a
    // resource that is not a texture.
    IRyResourceTexture* findTexture(int resourceId);
    // Registers the resource and files it in table; false, with the
    // resource left to the caller, when either step is refused.
    bool registerAndStore(BRyResource* resource, RyTableHandle table, std::int32_t* resourceId);
    void destroyResources(RyTableHandle table);
    IRyCRT* crt() const;
    int pool() const;

    CRyResourceManagerAPI m_api;
    CRyResourceManagerExternalManagement m_management;
    IRyResourceManagerAPI::IRyManagerInterface* m_libraryManager = nullptr;
    RyTableHandle m_fileTable = 0;
    RyTableHandle m_fileIndex = 0;
    RyTableHandle m_dataTable = 0;
    RyTableHandle m_dataIndex = 0;
    BRyRuntime* m_runtime;
};
