#pragma once

#include "BRyLibraryExt.h"
#include "CRyString.h"

// An extension that names itself with two owned host strings, name then
// vendor, and by default makes and unmakes nothing: every create answers
// null so that the library asks the next extension, every delete answers 1.
// An extension overrides the kinds it makes.
class CRyLibraryExtNamed : public BRyLibraryExt {
public:
    // False when the host refused one of the two strings.
    bool isValid() const { return m_name.isValid() && m_vendor.isValid(); }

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

    // The members go in reverse: the vendor string is released before the
    // name.
    ~CRyLibraryExtNamed() override = default;

protected:
    // The host records both strings under the caller's file and line, so
    // that they point at the extension that asked for them.
    CRyLibraryExtNamed(IRyCRT* crt, const char* name, const char* vendor, const char* file, int line)
        : m_name(crt, name, file, line),
          m_vendor(crt, vendor, file, line)
    {
    }

private:
    CRyString m_name;
    CRyString m_vendor;
};
