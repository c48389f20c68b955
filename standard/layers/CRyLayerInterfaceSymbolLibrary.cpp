/*
 * Passes a host's symbol-library calls to the owning layer in m_owner and returns the layer's int
 * answer unchanged. Template and symbol calls go to the layer's shared library operations, which
 * look ids up in its tables; geometry calls pick an addGeometry instance by the number of values
 * in a record. Material calls hand forwardMaterial a pointer to the presentation method, then the
 * material id and the value. No argument is tested here, so null pointers and unknown ids are left
 * to the layer.
 */
#include "standard/layers/CRyLayerSymbolLibrary.h"

// Every slot goes to the layer; the material slots act on the layer's
// presentation in state 0.

int CRyLayerInterfaceSymbolLibrary::setSymbolMaxScale(double scale)
{
    return m_owner->setSymbolMaxScale(scale);
}

int CRyLayerInterfaceSymbolLibrary::createSymbolTemplate(int* templateId)
{
    return m_owner->createSymbolTemplate(templateId);
}

// A 0 does not prove that the template is gone: it also comes back, with a report, while symbols
// still use the template. Only an unknown id gives 1. Delete the symbols first.
int CRyLayerInterfaceSymbolLibrary::deleteSymbolTemplate(int templateId)
{
    return m_owner->deleteTemplate(templateId);
}

int CRyLayerInterfaceSymbolLibrary::setSymbolTemplateMaterial(int templateId, int materialId)
{
    // An unknown template gives 1 with a report; otherwise the answer is the one the template's
    // own setMaterialID gives.
    return m_owner->setTemplateMaterial(templateId, materialId);
}

int CRyLayerInterfaceSymbolLibrary::getSymbolTemplateMaterial(int templateId, int* materialId)
{
    // On failure *materialId keeps its old value, so read it only after a 0.
    return m_owner->getTemplateMaterial(templateId, materialId);
}

int CRyLayerInterfaceSymbolLibrary::addTriangles(int templateId, int count, const double corners[][6])
{
    // Six doubles make one record, two for each of the three corners, so a count of 2 reads 12
    // doubles. The layer converts them to floats in a temporary copy, which it frees once the
    // template has added them. A null array with a count of 1 or more is reported and gives 1.
    return m_owner->addGeometry<6>(templateId, count, corners);
}

int CRyLayerInterfaceSymbolLibrary::addTexturedTriangles(int templateId, int count, const double corners[][12])
{
    // Twelve doubles make one record, four for each corner. The 12 must match the array type in
    // the signature, as it also selects the template's add overload.
    return m_owner->addGeometry<12>(templateId, count, corners);
}

int CRyLayerInterfaceSymbolLibrary::addLines(int templateId, int count, const double ends[][4])
{
    // Four doubles make one record, two for each end; a count of 3 reads 12 doubles.
    return m_owner->addGeometry<4>(templateId, count, ends);
}

int CRyLayerInterfaceSymbolLibrary::createSymbol(int* symbolId, int templateId)
{
    return m_owner->createSymbol(symbolId, templateId);
}

int CRyLayerInterfaceSymbolLibrary::deleteSymbol(int symbolId)
{
    // Fails with 1 and keeps the symbol when the octree index cannot be reached. Otherwise the row
    // goes first, then the symbol leaves the index, and only then is it freed.
    return m_owner->deleteItem(symbolId);
}

int CRyLayerInterfaceSymbolLibrary::getSymbolTemplate(int symbolId, int* templateId)
{
    // With a valid pointer, *templateId is set to 0 before the lookup, so an unknown symbol leaves
    // 0 there as well as giving 1.
    return m_owner->getItemTemplate(symbolId, templateId);
}

int CRyLayerInterfaceSymbolLibrary::createMaterial(int* materialId, int unused1, int unused2)
{
    // Both trailing arguments are still passed on, whatever their names say.
    return m_owner->createMaterial(materialId, unused1, unused2);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialColor(int materialId, const std::uint32_t* colour)
{
    // The member pointer alone decides which property is set, so a new setter needs the matching
    // presentation method and the same value type. The colour travels as a pointer and is not read
    // here.
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialColor, materialId, colour);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialDynamicClipping(int materialId, std::uint8_t on)
{
    // On/off properties travel as a byte and are not reduced to 0 or 1 here.
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialDynamicClipping, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialForceVisibility(int materialId, std::uint8_t on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialForceVisibility, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialDetailMaterial(int materialId, std::uint8_t on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialDetailMaterial, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialLineWidth(int materialId, int width)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialLineWidth, materialId, width);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialLighting(int materialId, std::uint8_t on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialLighting, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialFog(int materialId, std::uint8_t on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialFog, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialFrontBuffer(int materialId, std::uint8_t on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialFrontBuffer, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::setMaterialTexture(int materialId, int resourceId)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::setMaterialTexture, materialId, resourceId);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialColor(int materialId, std::uint32_t* colour)
{
    // The getters take the same route as the setters, but with a pointer that the presentation
    // method receives for its result. Its type must match that method: bytes for the on/off
    // properties, 32-bit integers for line width and texture.
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialColor, materialId, colour);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialDynamicClipping(int materialId, std::uint8_t* on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialDynamicClipping, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialForceVisibility(int materialId, std::uint8_t* on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialForceVisibility, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialDetailMaterial(int materialId, std::uint8_t* on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialDetailMaterial, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialLineWidth(int materialId, std::int32_t* width)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialLineWidth, materialId, width);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialLighting(int materialId, std::uint8_t* on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialLighting, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialFog(int materialId, std::uint8_t* on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialFog, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialFrontBuffer(int materialId, std::uint8_t* on)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialFrontBuffer, materialId, on);
}

int CRyLayerInterfaceSymbolLibrary::getMaterialTexture(int materialId, std::int32_t* resourceId)
{
    return m_owner->forwardMaterial(&IRyRendererInterfacePresentation::getMaterialTexture, materialId, resourceId);
}

int CRyLayerInterfaceSymbolLibrary::setSymbolLocation(int symbolId, double x, double y, double z)
{
    return m_owner->setSymbolLocation(symbolId, x, y, z);
}

int CRyLayerInterfaceSymbolLibrary::getSymbolLocation(int symbolId, double* x, double* y, double* z)
{
    return m_owner->getSymbolLocation(symbolId, x, y, z);
}
