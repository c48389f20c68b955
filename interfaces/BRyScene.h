#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class BRyNotifyReason;
class BRySceneState;
class CRyVector4d;

// The base of scenes: the unit a window draws. The layers of a scene are
// the registry's business; everything else lives in the scene's contexts.
class BRyScene : public BRyExtensionObject {
public:
    // Hands the notice to the observers of every context of the scene.
    virtual int notify(const BRyNotifyReason* reason) = 0;                                   // slot 1
    // Builds the render list for one region and view and hands it to the
    // rendering-device context; 0 drawn, 1 failed.
    virtual int render(int deviceId, int deviceContextId, BRySceneState* state, int planeCount,
                       const CRyVector4d* planes) = 0;                                       // slot 2

    int subtype() const { return m_subtype; }

protected:
    BRyScene(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_SCENE, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "Scene ", nullptr, id);
    }

private:
    std::int32_t m_subtype;
};
