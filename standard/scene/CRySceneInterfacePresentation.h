/*
 * Adapts the presentation interface to one scene state. The object holds nothing but a pointer
 * back to that state, so the data, the argument checks and the notices all stay there.
 */
#pragma once

#include "IRySceneInterfacePresentation.h"

// A declaration is enough because only a pointer is kept; the methods that need the full type are
// in the source file.
class CRySceneMolvaneState;

// The presentation interface a scene state hands out: every slot forwards to
// the state operation of the same name.
class CRySceneInterfacePresentation : public IRySceneInterfacePresentation {
public:
    // Only stores the pointer. The state passes itself while it is still being constructed, so
    // nothing may be called through it here.
    explicit CRySceneInterfacePresentation(CRySceneMolvaneState* owner) : m_owner(owner) {}

    // A copy would go on forwarding to the first state, even after that state is gone.
    CRySceneInterfacePresentation(const CRySceneInterfacePresentation&) = delete;
    CRySceneInterfacePresentation& operator=(const CRySceneInterfacePresentation&) = delete;

    int setLayerPresentation(int layerId, int indexId, int presentationId) override;
    int getLayerPresentation(int layerId, int indexId, int* presentationId) override;
    int setLayerStateblock(int layerId, int indexId, int stateBlockId) override;
    int getLayerStateblock(int layerId, int indexId, int* stateBlockId) override;
    int setLayerVisibility(int layerId, int indexId, bool visible) override;
    int getLayerVisibility(int layerId, int indexId, bool* visible) override;
    int getLayerIndexCount(int layerId, int* count) override;
    int getLayerIndex(int layerId, int position, int* indexId) override;
    int createLight(int* lightId) override;
    int deleteLight(int lightId) override;
    int setAmbientLight(const std::uint32_t* colour) override;
    int getAmbientLight(std::uint32_t* colour) override;
    int setLightType(int lightId, int type) override;
    int getLightType(int lightId, int* type) override;
    int setLightColor(int lightId, const std::uint8_t colour[3]) override;
    int getLightColor(int lightId, std::uint32_t* colour) override;
    int setLightPosition(int lightId, const float position[3]) override;
    int getLightPosition(int lightId, float position[3]) override;
    int setLightDirection(int lightId, const float direction[3]) override;
    int getLightDirection(int lightId, float direction[3]) override;
    int getLights(int* lightIds, int capacity, int* count) override;
    int setDynamicClippingPlanes(const CRyAutoVector<CRyVector4d>& planes) override;
    int getDynamicClippingPlanes(CRyAutoVector<CRyVector4d>& planes) override;

private:
    // Not owned, and must stay valid for as long as calls arrive.
    CRySceneMolvaneState* m_owner;
};
