#pragma once

#include "BRyContextObserver.h"
#include "core/CRyWorld.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/support/RecordingRenderingDevice.h"
#include "tests/support/SceneAccess.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One notice as an observer of a scene context heard it.
struct HeardSceneNotice {
    int sceneId = 0;
    int contextId = 0;
    int type = 0;
    std::string text;
};

// Keeps every notice it hears; may run one action on the next notice, as a
// window that reacts by detaching or deleting.
class SceneNoticeRecorder : public BRyContextObserver {
public:
    explicit SceneNoticeRecorder(IRyCRT* crt) : m_crt(crt) {}
    int onNotify(int objectId, int contextId, const BRyNotifyReason* reason) override;

    std::vector<std::string> texts() const;

    std::vector<HeardSceneNotice> notices;
    std::function<void()> onNextNotice;

private:
    IRyCRT* m_crt;
};

// The library on the reference host with one world, a recording rendering
// device registered ahead of the built-ins with one context, and a scene of
// the standard extension with two contexts, each watched by a recorder.
// The tear-down deletes what it made and expects the host to hold nothing.
class SceneTest : public QvetLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The state of context 0 or 1.
    qvettest::SceneAccess access(int which = 0)
    {
        return qvettest::SceneAccess(host.services(), world, sceneId, contextIds[which]);
    }
    IRySceneInterfacePresentation* state(int which = 0) { return access(which).presentation; }

    // The scene rendered through context 0's state into the recording
    // device; its answer.
    int render(const std::vector<CRyVector4d>& planes = {});
    // A point layer of the world, a member of the scene; with its interface
    // asked for, so that its index and renderer exist, when indexed.
    int addPointLayer(bool indexed);
    // A structural layer of the world with count indexes, a member of the
    // scene; its index ids in *indexIds.
    int addStructuralLayer(int count, std::vector<int>* indexIds);

    qvettest::RenderingCallLog log;
    std::unique_ptr<qvettest::RecordingDeviceExtension> devices;
    CRyWorld* world = nullptr;
    int worldId = 0;
    int deviceId = 0;
    int deviceContextId = 0;
    int sceneId = 0;
    int contextIds[2] = {0, 0};
    std::unique_ptr<SceneNoticeRecorder> heard[2];
    bool expectsClosedCursors = true;
};
