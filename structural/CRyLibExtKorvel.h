#pragma once

#include "core/CRyLibraryExtFactoryOf.h"
#include "core/CRyLibraryExtNamed.h"

class IRyRendererInterfacePresentation;

// The structural-object extension "Korvel". It makes layers of the
// structural types only (structural objects, reinforcing bars, bolts).
class CRyLibraryExtKorvel : public CRyLibraryExtNamed {
public:
    explicit CRyLibraryExtKorvel(IRyCRT* crt);

    BRyLayer* createLayer(int type, int id, int worldId) override;

    int deleteLayer(BRyLayer* layer) override;

    ~CRyLibraryExtKorvel() override;
};

class CRyLibraryExtFactoryKorvel : public CRyLibraryExtFactoryOf<CRyLibraryExtKorvel> {
public:
    ~CRyLibraryExtFactoryKorvel() override;
    BRyLibraryExt* createExtension() override;
    void destroyExtension(BRyLibraryExt* extension) override;
};

// The process-wide factory, built on the first call.
CRyLibraryExtFactoryKorvel* getLibraryExtFactoryKorvel();

// The runtime this extension reaches the host through; null before
// setRuntime.
CRyRuntime* korvelRuntime();

// The presentation interface of a renderer of a world, through which the
// structural layers reach their materials and states; null when the world,
// the renderer or its interface is missing (the lookups report that), and
// after an error report when the renderer hands out another interface.
IRyRendererInterfacePresentation* findPresentationInterface(int worldId, int rendererId);
