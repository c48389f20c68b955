/*
 * Passes calls on reinforcing bars to the owning layer along one of two routes. Calls that name a
 * bar, such as creation, deletion, state and material id, go to methods of the layer itself. Calls
 * that concern only presentations, state blocks and materials are handed on as a pointer to the
 * matching member of the renderer's presentation interface, together with the arguments. No result
 * is examined or changed here, so callers see exactly what the layer returns.
 */
#include "structural/CRyLayerInterfaceKorvelRebar.h"

#include "structural/CRyLayerKorvelRebar.h"

using Presentation = IRyRendererInterfacePresentation;

// The points and bend radii are passed on as bare pointers with pointCount as the only length, so
// nothing at this level checks them against it.
int CRyLayerInterfaceKorvelRebar::createRebarObject(int* barId, int materialId, double radius, int pointCount,
                                                    const double points[][3], const double bendRadii[])
{
    return m_owner->createRebarObject(barId, materialId, radius, pointCount, points, bendRadii);
}

int CRyLayerInterfaceKorvelRebar::deleteRebarObject(int barId)
{
    return m_owner->deleteRebarObject(barId);
}

int CRyLayerInterfaceKorvelRebar::createPresentation(int* p, const char* file, int line)
{
    // __LINE__ expands here, not inside forward, so the number handed over tells this slot apart
    // from the others that share the same helper. The separate file and line arguments are the
    // caller's own and go through untouched.
    return m_owner->forward(__LINE__, &Presentation::createPresentation, p, file, line);
}

int CRyLayerInterfaceKorvelRebar::deletePresentation(int p)
{
    return m_owner->forward(__LINE__, &Presentation::deletePresentation, p);
}

int CRyLayerInterfaceKorvelRebar::createStateBlock(int* block)
{
    return m_owner->forward(__LINE__, &Presentation::createStateBlock, block);
}

int CRyLayerInterfaceKorvelRebar::deleteStateBlock(int block)
{
    return m_owner->forward(__LINE__, &Presentation::deleteStateBlock, block);
}

int CRyLayerInterfaceKorvelRebar::setState(int block, int barId, int state)
{
    // Goes to the layer's own setState rather than through forward, because a bar id is involved
    // and the layer is what knows its bars. Keep getState on the same route.
    return m_owner->setState(block, barId, state);
}

int CRyLayerInterfaceKorvelRebar::getState(int block, int barId, int* state)
{
    return m_owner->getState(block, barId, state);
}

int CRyLayerInterfaceKorvelRebar::createMaterial(int* m, int unused1, int unused2)
{
    // Both unused arguments are still passed along, because the member pointer's signature calls
    // for them.
    return m_owner->forward(__LINE__, &Presentation::createMaterial, m, unused1, unused2);
}

int CRyLayerInterfaceKorvelRebar::setMaterialID(int barId, int materialId)
{
    return m_owner->setMaterialID(barId, materialId);
}

int CRyLayerInterfaceKorvelRebar::getMaterialID(int barId, int* materialId)
{
    return m_owner->getMaterialID(barId, materialId);
}

int CRyLayerInterfaceKorvelRebar::setMaterialColor(int p, int m, int s, const std::uint32_t* color)
{
    // The member pointer and the argument list must agree: p, m and s come first in that order,
    // then the value. As all three are ints, a wrong order would compile without complaint.
    return m_owner->forward(__LINE__, &Presentation::setMaterialColor, p, m, s, color);
}

int CRyLayerInterfaceKorvelRebar::setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on)
{
    // The setters taking a flag share one signature, so naming the wrong member here would also
    // compile; the slot and the member it names have to be matched by eye.
    return m_owner->forward(__LINE__, &Presentation::setMaterialDynamicClipping, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::setMaterialForceVisibility(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forward(__LINE__, &Presentation::setMaterialForceVisibility, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forward(__LINE__, &Presentation::setMaterialDetailMaterial, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::setMaterialShininess(int p, int m, int s, int shininess)
{
    return m_owner->forward(__LINE__, &Presentation::setMaterialShininess, p, m, s, shininess);
}

int CRyLayerInterfaceKorvelRebar::setMaterialLighting(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forward(__LINE__, &Presentation::setMaterialLighting, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::setMaterialFog(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forward(__LINE__, &Presentation::setMaterialFog, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return m_owner->forward(__LINE__, &Presentation::setMaterialFrontBuffer, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::getMaterialColor(int p, int m, int s, std::uint32_t* color)
{
    // Getters use forwardGetter, which takes no line number, while the setters above give theirs
    // to forward. The result comes back through the caller's pointer and the return value stays a
    // separate int.
    return m_owner->forwardGetter(&Presentation::getMaterialColor, p, m, s, color);
}

int CRyLayerInterfaceKorvelRebar::getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardGetter(&Presentation::getMaterialDynamicClipping, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardGetter(&Presentation::getMaterialForceVisibility, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardGetter(&Presentation::getMaterialDetailMaterial, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::getMaterialShininess(int p, int m, int s, std::int32_t* shininess)
{
    return m_owner->forwardGetter(&Presentation::getMaterialShininess, p, m, s, shininess);
}

int CRyLayerInterfaceKorvelRebar::getMaterialLineWidth(int p, int m, int s, std::int32_t* width)
{
    // Line width can be read through this interface, but there is no matching setter among its
    // slots.
    return m_owner->forwardGetter(&Presentation::getMaterialLineWidth, p, m, s, width);
}

int CRyLayerInterfaceKorvelRebar::getMaterialLighting(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardGetter(&Presentation::getMaterialLighting, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::getMaterialFog(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardGetter(&Presentation::getMaterialFog, p, m, s, on);
}

int CRyLayerInterfaceKorvelRebar::getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardGetter(&Presentation::getMaterialFrontBuffer, p, m, s, on);
}
