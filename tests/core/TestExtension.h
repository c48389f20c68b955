#pragma once

#include "BRyLibraryExt.h"
#include "CRyString.h"

// An extension of the tests' own with a name and vendor of the test's
// choosing. It makes nothing.
class TestExtension : public BRyLibraryExt {
public:
    TestExtension(IRyCRT* crt, const char* name, const char* vendor)
        : m_name(crt, name, __FILE__, __LINE__), m_vendor(crt, vendor, __FILE__, __LINE__)
    {
    }

    CRyString* getName() override { return &m_name; }
    CRyString* getVendor() override { return &m_vendor; }

    BRyLayer* createLayer(int, int, int) override { return nullptr; }
    BRyIndex* createIndex(int, int, int) override { return nullptr; }
    BRyIndexContext* createIndexContext(int, int, int) override { return nullptr; }
    BRyRenderer* createRenderer(int, int, int) override { return nullptr; }
    BRyRendererContext* createRendererContext(int, int, int) override { return nullptr; }
    BRyScene* createScene(int, int, int) override { return nullptr; }
    BRySceneContext* createSceneContext(int, int, int) override { return nullptr; }
    BRyInteractor* createInteractor(int, int, int) override { return nullptr; }
    BRyRenderingDevice* createRenderingDevice(int, int, int) override { return nullptr; }
    BRyRenderingDeviceContext* createRenderingDeviceContext(int, int, int) override { return nullptr; }
    BRyView* createView(int, int, int) override { return nullptr; }
    BRyWindow* createWindow(int, int, int) override { return nullptr; }
    BRyResourceManager* createResourceManager(int, int, int) override { return nullptr; }

    int deleteLayer(BRyLayer*) override { return 1; }
    int deleteIndex(BRyIndex*) override { return 1; }
    int deleteIndexContext(BRyIndexContext*) override { return 1; }
    int deleteRenderer(BRyRenderer*) override { return 1; }
    int deleteRendererContext(BRyRendererContext*) override { return 1; }
    int deleteScene(BRyScene*) override { return 1; }
    int deleteSceneContext(BRySceneContext*) override { return 1; }
    int deleteInteractor(BRyInteractor*) override { return 1; }
    int deleteRenderingDevice(BRyRenderingDevice*) override { return 1; }
    int deleteRenderingDeviceContext(BRyRenderingDeviceContext*) override { return 1; }
    int deleteView(BRyView*) override { return 1; }
    int deleteWindow(BRyWindow*) override { return 1; }
    int deleteResourceManager(BRyResourceManager*) override { return 1; }

private:
    CRyString m_name;
    CRyString m_vendor;
};
