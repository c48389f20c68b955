/*
 * Concrete classes that fill in the pure parts of the library's bases with fixed answers, so
 * objects can be built and registered without real behaviour. Constructors pass their arguments
 * straight to the base; objects take a type and an id, contexts take an id and the parent's id
 * instead. Most overrides ignore their arguments. The exceptions are the layer, which logs scene
 * attachments, and the resource manager, whose public members a test sets to steer what it hands
 * out and reads to see what it was given.
 */
#pragma once

// Objects and contexts of every kind, as small as their bases allow, for
// the life-cycle tests. They record what the library tells them.

#include "BRyIndex.h"
#include "BRyIndexContext.h"
#include "BRyInteractor.h"
#include "BRyLayer.h"
#include "BRyRenderer.h"
#include "BRyRendererContext.h"
#include "BRyRenderingDevice.h"
#include "BRyRenderingDeviceContext.h"
#include "BRyResourceManager.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "IRyResourceManagerAPI.h"

#include <utility>
#include <vector>

// A layer without indices that remembers which scenes it was attached to.
class TestLayer : public BRyLayer {
public:
    TestLayer(IRyCRT* crt, int type, int id, int worldId) : BRyLayer(crt, type, id, worldId) {}
    int getIndexCount(int* count) override
    {
        *count = 0;
        // Success with a count of 0 leaves no valid position, which is why getIndex answers 1 and
        // leaves its outputs alone.
        return 0;
    }
    int getIndex(int, int*, int*) override { return 1; }
    int sceneAttach(int sceneId, int contextId) override
    {
        // Appends without looking for duplicates, so a test sees repeated attachments and their
        // order.
        attached.emplace_back(sceneId, contextId);
        return 0;
    }
    IRyLayerInterface* getInterface(int) override { return nullptr; }

    std::vector<std::pair<int, int>> attached;
};

// Needs nothing beyond an answer to getInterface, and gives null for whatever type is asked.
class TestIndex : public BRyIndex {
public:
    TestIndex(IRyCRT* crt, int type, int id, int worldId) : BRyIndex(crt, type, id, worldId) {}
    IRyIndexInterface* getInterface(int) override { return nullptr; }
};

class TestRenderer : public BRyRenderer {
public:
    TestRenderer(IRyCRT* crt, int type, int id, int worldId) : BRyRenderer(crt, type, id, worldId) {}
    IRyRendererInterface* getInterface(int) override { return nullptr; }
};

// Accepts notifications with 0 but answers 1 to render, without touching the scene state.
class TestScene : public BRyScene {
public:
    TestScene(IRyCRT* crt, int type, int id, int worldId) : BRyScene(crt, type, id, worldId) {}
    int notify(const BRyNotifyReason*) override { return 0; }
    int render(int, int, BRySceneState*, int, const CRyVector4d*) override { return 1; }
};

// Accepts windows and lets them go without remembering them, so a detach succeeds even without an
// earlier attach.
class TestInteractor : public BRyInteractor {
public:
    TestInteractor(IRyCRT* crt, int type, int id, int worldId) : BRyInteractor(crt, type, id, worldId) {}
    int attachWindow(int) override { return 0; }
    int detachWindow(int) override { return 0; }
    IRyInteractorInterface* getInterface(int) override { return nullptr; }
};

class TestRenderingDevice : public BRyRenderingDevice {
public:
    TestRenderingDevice(IRyCRT* crt, int type, int id, int worldId) : BRyRenderingDevice(crt, type, id, worldId) {}
    IRyRenderingInterface* getInterface(int) override { return nullptr; }
};

class TestView : public BRyView {
public:
    TestView(IRyCRT* crt, int type, int id, int worldId) : BRyView(crt, type, id, worldId) {}
    IRyViewInterface* getInterface(int) override { return nullptr; }
};

// Setters answer 0 and store nothing. Getters also answer 0 but leave the output as it was, so a
// caller sees the value it put there beforehand.
class TestWindow : public BRyWindow {
public:
    TestWindow(IRyCRT* crt, int type, int id, int worldId) : BRyWindow(crt, type, id, worldId) {}
    IRyWindowInterface* getInterface(int) override { return nullptr; }
    int setScene(int) override { return 0; }
    int getScene(int*) override { return 0; }
    int setSceneContext(int) override { return 0; }
    int getSceneContext(int*) override { return 0; }
    int setInteractor(int) override { return 0; }
    int getInteractor(int*) override { return 0; }
    int setView(int) override { return 0; }
    int getView(int*) override { return 0; }
    int setRenderingDeviceContext(int, int) override { return 0; }
    int getRenderingDeviceContext(int*, int*) override { return 0; }
};

// Hands out its library interface under id 1, or under another id when
// built with a wrong one, and answers resources by handle from a list the
// test fills.
class TestResourceManager : public BRyResourceManager {
public:
    class Api : public IRyResourceManagerAPI {
    public:
        // Linear search in the order the test added entries; with a handle listed twice the first
        // one wins. The pointers are borrowed, and nothing here deletes them.
        BRyResource* findResource(int handle) override
        {
            for (const auto& entry : resources)
                if (entry.first == handle)
                    return entry.second;
            return nullptr;
        }
        int setManager(IRyManagerInterface* given) override
        {
            // The first manager stays: a later call answers 1 and changes nothing, even when it
            // passes the same pointer. Passing null first answers 0 and leaves the place free.
            if (manager != nullptr)
                return 1;
            manager = given;
            return 0;
        }
        IRyManagerInterface* manager = nullptr;
        std::vector<std::pair<int, BRyResource*>> resources;
    };

    // An interface that claims a foreign id.
    class Foreign : public IRyResourceManagerInterface {
    public:
        // Carries id 2 although it is handed out for a request for the library interface, so the
        // mismatch shows only when the caller checks the id on the object it received.
        Foreign() : IRyResourceManagerInterface(2) {}
    };

    TestResourceManager(IRyCRT* crt, int type, int id, int worldId) : BRyResourceManager(crt, type, id, worldId) {}

    IRyResourceManagerInterface* getInterface(int interfaceType) override
    {
        // Requests for other types get null whatever the flags say. After that the foreign
        // interface takes precedence, so with both flags set the caller receives it rather than
        // null.
        if (interfaceType != IRyResourceManagerAPI::INTERFACE_ID)
            return nullptr;
        if (answersForeignInterface)
            return &foreign;
        if (answersNoInterface)
            return nullptr;
        // Points at a member, so it is valid as long as the manager lives and must not be deleted
        // by the caller.
        return &api;
    }

    // Public so that a test can fill the resource list and look at the manager that was set,
    // without going through getInterface.
    Api api;
    Foreign foreign;
    // Both flags are read at each getInterface call, so a test can flip them after the manager has
    // been created.
    bool answersForeignInterface = false;
    bool answersNoInterface = false;
};

// Contexts have no type of their own here; the parent id ties this one to the index it was made
// for.
class TestIndexContext : public BRyIndexContext {
public:
    TestIndexContext(IRyCRT* crt, int id, int parentId, int worldId) : BRyIndexContext(crt, id, parentId, worldId) {}
    IRyIndexContextInterface* getInterface(int) override { return nullptr; }
};

class TestRendererContext : public BRyRendererContext {
public:
    TestRendererContext(IRyCRT* crt, int id, int parentId, int worldId)
        : BRyRendererContext(crt, id, parentId, worldId)
    {
    }
    IRyRendererContextInterface* getInterface(int) override { return nullptr; }
};

// Has no state to offer, so getState gives null. Observers are accepted with 0 but not kept, and
// therefore hear nothing from this class.
class TestSceneContext : public BRySceneContext {
public:
    TestSceneContext(IRyCRT* crt, int id, int parentId, int worldId) : BRySceneContext(crt, id, parentId, worldId) {}
    int attachObserver(BRyContextObserver*) override { return 0; }
    int detachObserver(BRyContextObserver*) override { return 0; }
    BRySceneState* getState() override { return nullptr; }
};

class TestRenderingDeviceContext : public BRyRenderingDeviceContext {
public:
    TestRenderingDeviceContext(IRyCRT* crt, int id, int parentId, int worldId)
        : BRyRenderingDeviceContext(crt, id, parentId, worldId)
    {
    }
    IRyRenderingInterface* getInterface(int) override { return nullptr; }
};
