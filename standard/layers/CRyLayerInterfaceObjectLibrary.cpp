/*
 * Turns the object-library interface of a layer into calls on m_owner. Templates, geometry,
 * objects, states and placement are handled by the layer's own methods; presentations and
 * materials go through forwardToRenderer, which is given a pointer to the renderer's member
 * function and the arguments for it. createObject names a template by id, so a template is made
 * before the objects that use it. Results come back to the caller unchanged.
 */
#include "standard/layers/CRyLayerObjectLibrary.h"

// Every slot goes to the layer; the material slots pass their arguments
// unchanged to the renderer operation of the same name.

int CRyLayerInterfaceObjectLibrary::createObjectTemplate(int* templateId)
{
    const int result = m_owner->createObjectTemplate(templateId);
    // A failure is reported with this file and line and then still returned, so the caller has to
    // test the result too.
    if (result != 0) {
        m_owner->reportFailure(__FILE__, __LINE__);
    }
    return result;
}

int CRyLayerInterfaceObjectLibrary::deleteObjectTemplate(int templateId)
{
    // The lookup serves only the report: for an unknown id deleteTemplate is called all the same,
    // and its result is the answer.
    if (m_owner->findTemplate(templateId) == nullptr) {
        m_owner->reportFailure(__FILE__, __LINE__);
    }
    return m_owner->deleteTemplate(templateId);
}

int CRyLayerInterfaceObjectLibrary::createPresentation(int* presentationId, const char* file, int line)
{
    // Two source positions travel here: __FILE__ and __LINE__ mark this call for
    // forwardToRenderer, while file and line are the caller's and go on as arguments of the
    // renderer's operation.
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::createPresentation,
                                      presentationId, file, line);
}

int CRyLayerInterfaceObjectLibrary::deletePresentation(int presentationId)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::deletePresentation,
                                      presentationId);
}

int CRyLayerInterfaceObjectLibrary::setObjectTemplateMaterial(int templateId, int materialId)
{
    return m_owner->setTemplateMaterial(templateId, materialId);
}

int CRyLayerInterfaceObjectLibrary::getObjectTemplateMaterial(int templateId, int* materialId)
{
    return m_owner->getTemplateMaterial(templateId, materialId);
}

int CRyLayerInterfaceObjectLibrary::addTriangles(int templateId, int count, const float corners[][9])
{
    // Each row is one triangle: 3 corners of 3 floats make 9. count is in triangles, so a count of
    // 2 covers 18 floats.
    return m_owner->addGeometry<9>(templateId, count, corners);
}

int CRyLayerInterfaceObjectLibrary::addTexturedTriangles(int templateId, int count, const float corners[][15])
{
    // Here a corner has 5 floats, two more than in a plain triangle, and 3 times 5 makes 15. The
    // template argument has to follow the row length in the parameter's type.
    return m_owner->addGeometry<15>(templateId, count, corners);
}

int CRyLayerInterfaceObjectLibrary::addLines(int templateId, int count, const float ends[][6])
{
    // A line has 2 ends of 3 floats, 6 in a row; a count of 4 covers 24 floats.
    return m_owner->addGeometry<6>(templateId, count, ends);
}

int CRyLayerInterfaceObjectLibrary::createObject(int* objectId, int templateId)
{
    return m_owner->createObject(objectId, templateId);
}

int CRyLayerInterfaceObjectLibrary::deleteObject(int objectId)
{
    // An object id is used as the layer's item id, which is why deletion and the template query
    // below go to item methods.
    return m_owner->deleteItem(objectId);
}

int CRyLayerInterfaceObjectLibrary::getObjectTemplate(int objectId, int* templateId)
{
    return m_owner->getItemTemplate(objectId, templateId);
}

int CRyLayerInterfaceObjectLibrary::createMaterial(int* materialId, int unused1, int unused2)
{
    // The last two arguments are passed on despite their names, in the places the renderer's
    // operation has for them.
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::createMaterial,
                                      materialId, unused1, unused2);
}

int CRyLayerInterfaceObjectLibrary::setMaterialColor(int p, int m, int s, const std::uint32_t* colour)
{
    // p, m and s are three ints in a row, so a swapped order would still compile; the material
    // setters and getters below keep them first and in this order.
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialColor, p, m, s, colour);
}

int CRyLayerInterfaceObjectLibrary::setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on)
{
    // The on/off setters share one parameter list, so the member name in the call is what tells
    // them apart; a wrong name copied in could still compile and switch another property.
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialDynamicClipping, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::setMaterialForceVisibility(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialForceVisibility, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialDetailMaterial, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::setMaterialShininess(int p, int m, int s, int shininess)
{
    // The number is handed on as given; no range is applied at this level.
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialShininess, p, m, s, shininess);
}

int CRyLayerInterfaceObjectLibrary::setMaterialLineWidth(int p, int m, int s, int width)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialLineWidth, p, m, s, width);
}

int CRyLayerInterfaceObjectLibrary::setMaterialLighting(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialLighting, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::setMaterialFog(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialFog, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialFrontBuffer, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::setMaterialTexture(int p, int m, int s, int resourceId)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::setMaterialTexture, p, m, s, resourceId);
}

int CRyLayerInterfaceObjectLibrary::getMaterialColor(int p, int m, int s, std::uint32_t* colour)
{
    // The material getters pass on the caller's out pointer itself, neither tested nor written at
    // this level.
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialColor, p, m, s, colour);
}

int CRyLayerInterfaceObjectLibrary::getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialDynamicClipping, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialForceVisibility, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialDetailMaterial, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::getMaterialShininess(int p, int m, int s, std::int32_t* shininess)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialShininess, p, m, s, shininess);
}

int CRyLayerInterfaceObjectLibrary::getMaterialLineWidth(int p, int m, int s, std::int32_t* width)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialLineWidth, p, m, s, width);
}

int CRyLayerInterfaceObjectLibrary::getMaterialLighting(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialLighting, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::getMaterialFog(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialFog, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialFrontBuffer, p, m, s, on);
}

int CRyLayerInterfaceObjectLibrary::getMaterialTexture(int p, int m, int s, std::int32_t* resourceId)
{
    return m_owner->forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getMaterialTexture, p, m, s, resourceId);
}

int CRyLayerInterfaceObjectLibrary::setState(int stateBlockId, int objectId, int state)
{
    // From here on the calls stay with the layer. A state is addressed by state block and object
    // together, so both ids are needed again to read it back.
    return m_owner->setState(stateBlockId, objectId, state);
}

int CRyLayerInterfaceObjectLibrary::getState(int stateBlockId, int objectId, int* state)
{
    return m_owner->getState(stateBlockId, objectId, state);
}

int CRyLayerInterfaceObjectLibrary::setLocation(int objectId, const double location[3])
{
    // Location is in doubles, while rotation and scale below take floats.
    return m_owner->setLocation(objectId, location);
}

int CRyLayerInterfaceObjectLibrary::getLocation(int objectId, double location[3])
{
    return m_owner->getLocation(objectId, location);
}

int CRyLayerInterfaceObjectLibrary::setRotation(int objectId, const float axis[3], float angle)
{
    // Axis and angle are passed as given: the axis is not normalised and the angle not converted
    // here.
    return m_owner->setRotation(objectId, axis, angle);
}

int CRyLayerInterfaceObjectLibrary::setScale(int objectId, const float scale[3])
{
    return m_owner->setScale(objectId, scale);
}
