/*
 * Forwards each presentation call to the scene state behind m_owner and returns that state's
 * answer unchanged. No argument is checked and nothing is cached here, so null pointers, unknown
 * ids and refused host calls are judged by the state alone, which answers 0 for success and 1 for
 * failure. The owner pointer is used without a test and must be valid on every call. A successful
 * change notifies the observers before the call returns, unless a layer value was already the one
 * given.
 */
#include "standard/scene/CRySceneInterfacePresentation.h"

#include "standard/scene/CRySceneMolvaneState.h"

// A pair that was never set before is no error: the state creates its record on first use.
int CRySceneInterfacePresentation::setLayerPresentation(int layerId, int indexId, int presentationId)
{
    return m_owner->setLayerPresentation(layerId, indexId, presentationId);
}

int CRySceneInterfacePresentation::getLayerPresentation(int layerId, int indexId, int* presentationId)
{
    return m_owner->getLayerPresentation(layerId, indexId, presentationId);
}

int CRySceneInterfacePresentation::setLayerStateblock(int layerId, int indexId, int stateBlockId)
{
    return m_owner->setLayerStateblock(layerId, indexId, stateBlockId);
}

int CRySceneInterfacePresentation::getLayerStateblock(int layerId, int indexId, int* stateBlockId)
{
    return m_owner->getLayerStateblock(layerId, indexId, stateBlockId);
}

int CRySceneInterfacePresentation::setLayerVisibility(int layerId, int indexId, bool visible)
{
    return m_owner->setLayerVisibility(layerId, indexId, visible);
}

// With a non-null pointer the output is written even when the answer is 1; it then holds the
// default, visible.
int CRySceneInterfacePresentation::getLayerVisibility(int layerId, int indexId, bool* visible)
{
    return m_owner->getLayerVisibility(layerId, indexId, visible);
}

// Counts the indexes of the layer itself, not the records set through this interface.
int CRySceneInterfacePresentation::getLayerIndexCount(int layerId, int* count)
{
    return m_owner->getLayerIndexCount(layerId, count);
}

int CRySceneInterfacePresentation::getLayerIndex(int layerId, int position, int* indexId)
{
    return m_owner->getLayerIndex(layerId, position, indexId);
}

int CRySceneInterfacePresentation::createLight(int* lightId)
{
    return m_owner->createLight(lightId);
}

int CRySceneInterfacePresentation::deleteLight(int lightId)
{
    return m_owner->deleteLight(lightId);
}

int CRySceneInterfacePresentation::setAmbientLight(const std::uint32_t* colour)
{
    return m_owner->setAmbientLight(colour);
}

int CRySceneInterfacePresentation::getAmbientLight(std::uint32_t* colour)
{
    return m_owner->getAmbientLight(colour);
}

int CRySceneInterfacePresentation::setLightType(int lightId, int type)
{
    return m_owner->setLightType(lightId, type);
}

int CRySceneInterfacePresentation::getLightType(int lightId, int* type)
{
    return m_owner->getLightType(lightId, type);
}

// Takes three bytes, while getLightColor answers all four in one 32-bit value; the fourth keeps
// what it held.
int CRySceneInterfacePresentation::setLightColor(int lightId, const std::uint8_t colour[3])
{
    return m_owner->setLightColor(lightId, colour);
}

int CRySceneInterfacePresentation::getLightColor(int lightId, std::uint32_t* colour)
{
    return m_owner->getLightColor(lightId, colour);
}

int CRySceneInterfacePresentation::setLightPosition(int lightId, const float position[3])
{
    return m_owner->setLightPosition(lightId, position);
}

int CRySceneInterfacePresentation::getLightPosition(int lightId, float position[3])
{
    return m_owner->getLightPosition(lightId, position);
}

int CRySceneInterfacePresentation::setLightDirection(int lightId, const float direction[3])
{
    return m_owner->setLightDirection(lightId, direction);
}

int CRySceneInterfacePresentation::getLightDirection(int lightId, float direction[3])
{
    return m_owner->getLightDirection(lightId, direction);
}

// Only the first count ids are valid afterwards, also when the answer is 1 and count is 0.
int CRySceneInterfacePresentation::getLights(int* lightIds, int capacity, int* count)
{
    return m_owner->getLights(lightIds, capacity, count);
}

int CRySceneInterfacePresentation::setDynamicClippingPlanes(const CRyAutoVector<CRyVector4d>& planes)
{
    return m_owner->setDynamicClippingPlanes(planes);
}

int CRySceneInterfacePresentation::getDynamicClippingPlanes(CRyAutoVector<CRyVector4d>& planes)
{
    return m_owner->getDynamicClippingPlanes(planes);
}
