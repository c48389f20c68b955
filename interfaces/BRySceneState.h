#pragma once

class IRySceneInterface;

// The base of scene states: what decides how the layers of a scene are drawn
// in the windows that show one scene context. The state hands out its typed
// interfaces by interface id; callers verify the id with the interface's
// cast. The declaration order is the slot order.
class BRySceneState {
public:
    virtual ~BRySceneState() {}                                       // slot 0
    // Null, after an error report, for an id the state does not serve.
    virtual IRySceneInterface* getInterface(int interfaceType) = 0;   // slot 1

    BRySceneState(const BRySceneState&) = delete;
    BRySceneState& operator=(const BRySceneState&) = delete;

protected:
    BRySceneState() = default;
};
