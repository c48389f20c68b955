/*
 * Passes each interface call on to the layer in m_owner. Object and index calls go to the layer's
 * own methods. Presentation, state-block and material calls mostly go through forwardToRenderer
 * with a pointer to the renderer's member function, while material setters use
 * setMaterialProperty, which also gets a name string. Results come back unchanged except in
 * createObject, which reports a failure and answers 1. m_owner is used without a test, so it must
 * be set before the first call and stay alive as long as calls arrive.
 */
#include "structural/CRyLayerInterfaceKorvelObjects.h"

#include "IRyCRT.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "structural/CRyLayerKorvelObjects.h"
#include "structural/CRyLibExtKorvel.h"
#include "structural/RyKorvelObjectRecords.h"

// The pointer is handed on untested, as with the other output pointers here, so handling a null
// one is up to the receiver.
int CRyLayerInterfaceKorvelObjects::createIndex(int* indexId)
{
    return m_owner->createIndex(indexId);
}

int CRyLayerInterfaceKorvelObjects::deleteIndex(int indexId)
{
    return m_owner->deleteIndex(indexId);
}

// The object comes first and the index second. Both are plain ints, so a swapped pair would
// compile and address the wrong entries.
int CRyLayerInterfaceKorvelObjects::addKorvelObject(int objectId, int indexId)
{
    return m_owner->addKorvelObject(objectId, indexId);
}

// Takes the same pair in the same order as addKorvelObject.
int CRyLayerInterfaceKorvelObjects::detachKorvelObject(int objectId, int indexId)
{
    return m_owner->detachKorvelObject(objectId, indexId);
}

// This assigns a material id to one object and is the layer's business; the setMaterial... calls
// further down change properties of a material and go through setMaterialProperty.
int CRyLayerInterfaceKorvelObjects::setMaterialID(int objectId, int materialId)
{
    return m_owner->setMaterialID(objectId, materialId);
}

int CRyLayerInterfaceKorvelObjects::getMaterialID(int objectId, int* materialId)
{
    return m_owner->getMaterialID(objectId, materialId);
}

// Points and normals alternate corner by corner. All six have the same type, so the compiler does
// not catch a changed order.
int CRyLayerInterfaceKorvelObjects::addTriangle(int objectId, const double p0[3], const double n0[3],
                                                const double p1[3], const double n1[3], const double p2[3],
                                                const double n2[3])
{
    return m_owner->addTriangle(objectId, p0, n0, p1, n1, p2, n2);
}

// Silhouette edges, feature edges and plain lines share the layer's addEdge; only the kind tells
// them apart. Both points come before both normals, unlike the alternating order of addTriangle.
int CRyLayerInterfaceKorvelObjects::addSilhouetteEdge(int objectId, const double p0[3], const double p1[3],
                                                      const double n0[3], const double n1[3])
{
    return m_owner->addEdge(objectline_t::SILHOUETTE_EDGE, objectId, p0, p1, n0, n1);
}

// Differs from addSilhouetteEdge only in the kind passed, with the same order of points and
// normals.
int CRyLayerInterfaceKorvelObjects::addFeatureEdge(int objectId, const double p0[3], const double p1[3],
                                                   const double n0[3], const double n1[3])
{
    return m_owner->addEdge(objectline_t::FEATURE_EDGE, objectId, p0, p1, n0, n1);
}

// A plain line has no adjoining normals, so both are passed as null; code behind addEdge must not
// read them for this kind.
int CRyLayerInterfaceKorvelObjects::addLine(int objectId, const double p0[3], const double p1[3])
{
    return m_owner->addEdge(objectline_t::PLAIN_LINE, objectId, p0, p1, nullptr, nullptr);
}

// Any nonzero result of the layer becomes 1, so callers can tell success from failure but not one
// cause from another.
int CRyLayerInterfaceKorvelObjects::createObject(int* objectId)
{
    if (m_owner->createObject(objectId) != 0) {
        // The layer reported what went wrong; this marks the refused request.
        if (IRyCRT* crt = hostServices(korvelRuntime())) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    return 0;
}

// The layer's status is passed through as it is, not reduced to 0 or 1 as in createObject.
int CRyLayerInterfaceKorvelObjects::compileObject(int objectId)
{
    return m_owner->compileObject(objectId);
}

int CRyLayerInterfaceKorvelObjects::deleteObject(int objectId)
{
    return m_owner->deleteObject(objectId);
}

// Takes a whole object in one call as counts, each followed by its array. Feature and silhouette
// edges have the same types, as do lines and corners, so swapping two such groups would compile
// unnoticed. The index arrays hold 16-bit values and cannot refer to an entry beyond 65535,
// although the counts are ints. Vertices are doubles and normals floats, unlike in addTriangle,
// where both are doubles.
int CRyLayerInterfaceKorvelObjects::createCompiledObject(
    int objectId, int vertexCount, const double vertices[][3], int normalCount, const float normals[][3],
    int featureEdgeCount, const std::uint16_t featureEdges[][4], int silhouetteEdgeCount,
    const std::uint16_t silhouetteEdges[][4], int lineCount, const std::uint16_t lines[][2], int cornerCount,
    const std::uint16_t corners[][2], int triangleCount, const std::uint16_t triangles[][3])
{
    return m_owner->createCompiledObject(objectId, vertexCount, vertices, normalCount, normals, featureEdgeCount,
                                         featureEdges, silhouetteEdgeCount, silhouetteEdges, lineCount, lines,
                                         cornerCount, corners, triangleCount, triangles);
}

// Goes to the layer and not to the renderer; pointCount has to match the rows in points, since
// nothing here checks it.
int CRyLayerInterfaceKorvelObjects::setLodSegments(int objectId, int pointCount, const double points[][3],
                                                   double width)
{
    return m_owner->setLodSegments(objectId, pointCount, points, width);
}

// file and line are the caller's and are passed on as given, so they name the place of the request
// and not this forwarding method.
int CRyLayerInterfaceKorvelObjects::createPresentation(int* p, const char* file, int line)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::createPresentation, p, file, line);
}

int CRyLayerInterfaceKorvelObjects::deletePresentation(int p)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::deletePresentation, p);
}

// Unlike createPresentation, this request carries no file and line.
int CRyLayerInterfaceKorvelObjects::createStateBlock(int* block)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::createStateBlock, block);
}

int CRyLayerInterfaceKorvelObjects::deleteStateBlock(int block)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::deleteStateBlock, block);
}

// The one state-block call that goes to a method of the layer itself; creating, deleting and
// reading go through forwardToRenderer. Code that must act on a state change therefore belongs in
// the layer's setState.
int CRyLayerInterfaceKorvelObjects::setState(int block, int objectId, int state)
{
    return m_owner->setState(block, objectId, state);
}

// Reads through the renderer directly, without the layer's setState having a counterpart here.
int CRyLayerInterfaceKorvelObjects::getState(int block, int objectId, int* state)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getState, block, objectId, state);
}

// Both unused arguments are still passed on, because the renderer's method takes them as well.
int CRyLayerInterfaceKorvelObjects::createMaterial(int* m, int unused1, int unused2)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::createMaterial, m, unused1, unused2);
}

// The text names the method under the layer's class, not under this one. It must be kept in step
// with the member pointer by hand: the compiler checks the pointer against the arguments, but
// nothing checks the text.
int CRyLayerInterfaceKorvelObjects::setMaterialColor(int p, int m, int s, const std::uint32_t* color)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialColor,
                                        "CRyLayerKorvelObjects::setMaterialColor", p, m, s, color);
}

// The flag travels as a byte and is not reduced to 0 or 1 here, so other nonzero values reach
// setMaterialProperty unchanged.
int CRyLayerInterfaceKorvelObjects::setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialDynamicClipping,
                                        "CRyLayerKorvelObjects::setMaterialDynamicClipping", p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::setMaterialForceVisibility(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialForceVisibility,
                                        "CRyLayerKorvelObjects::setMaterialForceVisibility", p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialDetailMaterial,
                                        "CRyLayerKorvelObjects::setMaterialDetailMaterial", p, m, s, on);
}

// The colour is passed by pointer, as in setMaterialColor, while flags and numbers go by value.
int CRyLayerInterfaceKorvelObjects::setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialEdgeLineColor,
                                        "CRyLayerKorvelObjects::setMaterialEdgeLineColor", p, m, s, color);
}

// The edge-line setters share their signature with the plain ones: setMaterialLighting would fit
// in this place and compile, but change a different property.
int CRyLayerInterfaceKorvelObjects::setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialEdgeLineLighting,
                                        "CRyLayerKorvelObjects::setMaterialEdgeLineLighting", p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialEdgeLineFog,
                                        "CRyLayerKorvelObjects::setMaterialEdgeLineFog", p, m, s, on);
}

// Has its plain counterpart in setMaterialFrontBuffer, with the same argument types.
int CRyLayerInterfaceKorvelObjects::setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialEdgeLineFrontBuffer,
                                        "CRyLayerKorvelObjects::setMaterialEdgeLineFrontBuffer", p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialEdgeLineForceDraw,
                                        "CRyLayerKorvelObjects::setMaterialEdgeLineForceDraw", p, m, s, on);
}

// Passed on without a range check, as is the width in setMaterialLineWidth.
int CRyLayerInterfaceKorvelObjects::setMaterialShininess(int p, int m, int s, int shininess)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialShininess,
                                        "CRyLayerKorvelObjects::setMaterialShininess", p, m, s, shininess);
}

int CRyLayerInterfaceKorvelObjects::setMaterialLineWidth(int p, int m, int s, int width)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialLineWidth,
                                        "CRyLayerKorvelObjects::setMaterialLineWidth", p, m, s, width);
}

// Concerns the material itself; setMaterialEdgeLineLighting is the separate setting for its edge
// lines.
int CRyLayerInterfaceKorvelObjects::setMaterialLighting(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialLighting,
                                        "CRyLayerKorvelObjects::setMaterialLighting", p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::setMaterialFog(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialFog,
                                        "CRyLayerKorvelObjects::setMaterialFog", p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialFrontBuffer,
                                        "CRyLayerKorvelObjects::setMaterialFrontBuffer", p, m, s, on);
}

// A new flag setter follows this pattern: the member pointer, the matching text, then p, m, s and
// the value in this order.
int CRyLayerInterfaceKorvelObjects::setMaterialDoubleSided(int p, int m, int s, std::uint8_t on)
{
    return m_owner->setMaterialProperty(&IRyRendererInterfacePresentation::setMaterialDoubleSided,
                                        "CRyLayerKorvelObjects::setMaterialDoubleSided", p, m, s, on);
}

// Getters use forwardToRenderer and need no name string. The value comes back through the last
// pointer and the result is the status, so the two must not be confused.
int CRyLayerInterfaceKorvelObjects::getMaterialColor(int p, int m, int s, std::uint32_t* color)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialColor, p, m, s, color);
}

int CRyLayerInterfaceKorvelObjects::getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialDynamicClipping, p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialForceVisibility, p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialDetailMaterial, p, m, s, on);
}

// Has the same signature as getMaterialColor, so the member pointer alone decides which colour is
// read.
int CRyLayerInterfaceKorvelObjects::getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialEdgeLineColor, p, m, s, color);
}

int CRyLayerInterfaceKorvelObjects::getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialEdgeLineLighting, p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialEdgeLineFog, p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialEdgeLineFrontBuffer, p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialEdgeLineForceDraw, p, m, s, on);
}

// Reads into a 32-bit integer, whereas the setter takes a plain int by value.
int CRyLayerInterfaceKorvelObjects::getMaterialShininess(int p, int m, int s, std::int32_t* shininess)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialShininess, p, m, s, shininess);
}

int CRyLayerInterfaceKorvelObjects::getMaterialLineWidth(int p, int m, int s, std::int32_t* width)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialLineWidth, p, m, s, width);
}

// The byte getters are interchangeable to the compiler; only the member pointer separates this one
// from getMaterialEdgeLineLighting.
int CRyLayerInterfaceKorvelObjects::getMaterialLighting(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialLighting, p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::getMaterialFog(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialFog, p, m, s, on);
}

int CRyLayerInterfaceKorvelObjects::getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialFrontBuffer, p, m, s, on);
}

// Mirrors setMaterialDoubleSided, with the byte written through the pointer instead of passed by
// value.
int CRyLayerInterfaceKorvelObjects::getMaterialDoubleSided(int p, int m, int s, std::uint8_t* on)
{
    return m_owner->forwardToRenderer(&IRyRendererInterfacePresentation::getMaterialDoubleSided, p, m, s, on);
}
