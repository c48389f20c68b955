#pragma once

#include "BRySceneContext.h"
#include "standard/scene/CRySceneMolvaneState.h"

class BRyNotifyReason;
class CRyWorld;

// A scene context of the standard extension: one way of showing a scene,
// with the scene state that holds its lights, layer states and clipping
// planes, and the observers (windows) that redraw when that state changes.
// It keeps only ids and finds its world through the extension's runtime on
// every call.
class CRySceneContext : public BRySceneContext {
public:
    CRySceneContext(int worldId, int sceneId, int contextId);
    // Removes every observer still registered on this context first, so no
    // notice reaches a window after the context is gone.
    ~CRySceneContext() override;

    // False when the host refused part of the debug node or of the state.
    bool isValid() const { return BRySceneContext::isValid() && m_state.isValid(); }

    int attachObserver(BRyContextObserver* observer) override;
    int detachObserver(BRyContextObserver* observer) override;
    BRySceneState* getState() override { return &m_state; }

    // Hands the notice to the observers of this context only; always 0.
    int notify(const BRyNotifyReason* reason);

private:
    CRyWorld* observerWorld(const BRyContextObserver* observer) const;

    CRySceneMolvaneState m_state;
};
