/*
 * Declares the adapter through which callers build and style structural objects, naming objects,
 * indexes, presentations, state blocks and materials by plain integers. Geometry can arrive piece
 * by piece, as triangles, edges and lines, or in one call as ready vertex and index tables. The
 * remaining calls deal with presentations, per-object state and material properties, where each
 * setter is paired with a getter of the same leading arguments. The adapter holds nothing but a
 * pointer back to its layer, so it has no state to keep in step and must not be used after that
 * layer is gone.
 */
#pragma once

#include "IRyLayerInterfaceKorvelObjects.h"

class CRyLayerKorvelObjects;

// The structural-objects layer's typed interface, embedded in the layer:
// every slot goes to its owner.
class CRyLayerInterfaceKorvelObjects : public IRyLayerInterfaceKorvelObjects {
public:
    // Only the pointer is stored and nothing is called through it, so a layer may pass its own
    // this while it is still being constructed. The pointer is not checked for null here.
    explicit CRyLayerInterfaceKorvelObjects(CRyLayerKorvelObjects* owner) : m_owner(owner) {}
    ~CRyLayerInterfaceKorvelObjects() override {}

    // A copy would still point at the first layer and could outlive it, so copying and assignment
    // are ruled out.
    CRyLayerInterfaceKorvelObjects(const CRyLayerInterfaceKorvelObjects&) = delete;
    CRyLayerInterfaceKorvelObjects& operator=(const CRyLayerInterfaceKorvelObjects&) = delete;

    int createIndex(int* indexId) override;
    int deleteIndex(int indexId) override;
    // Object id first, index id second, here and in the detach call. Both are plain ints, so the
    // compiler cannot catch a swapped pair.
    int addKorvelObject(int objectId, int indexId) override;
    int detachKorvelObject(int objectId, int indexId) override;
    int setMaterialID(int objectId, int materialId) override;
    int getMaterialID(int objectId, int* materialId) override;
    // Each corner's point is followed at once by its normal, whereas the edge calls below take
    // both points first and then both normals. An array parameter written [3] is only a pointer in
    // C++, so the caller must really supply three doubles.
    int addTriangle(int objectId, const double p0[3], const double n0[3], const double p1[3], const double n1[3],
                    const double p2[3], const double n2[3]) override;
    int addSilhouetteEdge(int objectId, const double p0[3], const double p1[3], const double n0[3],
                          const double n1[3]) override;
    int addFeatureEdge(int objectId, const double p0[3], const double p1[3], const double n0[3],
                       const double n1[3]) override;
    int addLine(int objectId, const double p0[3], const double p1[3]) override;
    int createObject(int* objectId) override;
    int compileObject(int objectId) override;
    int deleteObject(int objectId) override;
    // Every table travels with its own count, and a row's width is fixed by its type: 12 triangles
    // take 12 rows of 3, or 36 indices. Indices are 16 bits wide, so none can exceed 65535.
    // Vertices are doubles but normals are floats.
    int createCompiledObject(int objectId, int vertexCount, const double vertices[][3], int normalCount,
                             const float normals[][3], int featureEdgeCount, const std::uint16_t featureEdges[][4],
                             int silhouetteEdgeCount, const std::uint16_t silhouetteEdges[][4], int lineCount,
                             const std::uint16_t lines[][2], int cornerCount, const std::uint16_t corners[][2],
                             int triangleCount, const std::uint16_t triangles[][3]) override;
    int setLodSegments(int objectId, int pointCount, const double points[][3], double width) override;

    int createPresentation(int* p, const char* file, int line) override;
    int deletePresentation(int p) override;
    int createStateBlock(int* block) override;
    int deleteStateBlock(int block) override;
    int setState(int block, int objectId, int state) override;
    int getState(int block, int objectId, int* state) override;
    int createMaterial(int* m, int unused1, int unused2) override;

    // On/off properties travel as std::uint8_t rather than bool, which fixes their size at one
    // byte on both sides of the interface.
    int setMaterialColor(int p, int m, int s, const std::uint32_t* color) override;
    int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) override;
    int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) override;
    int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color) override;
    int setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on) override;
    int setMaterialShininess(int p, int m, int s, int shininess) override;
    int setMaterialLineWidth(int p, int m, int s, int width) override;
    int setMaterialLighting(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFog(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) override;
    int setMaterialDoubleSided(int p, int m, int s, std::uint8_t on) override;

    int getMaterialColor(int p, int m, int s, std::uint32_t* color) override;
    int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color) override;
    int getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on) override;
    // Shininess and line width are set as int but read back through std::int32_t pointers, so an
    // override must repeat these exact types.
    int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) override;
    int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) override;
    int getMaterialLighting(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFog(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialDoubleSided(int p, int m, int s, std::uint8_t* on) override;

private:
    // Not owned: the destructor leaves it alone, since the layer contains this object and not the
    // other way round.
    CRyLayerKorvelObjects* m_owner;
};
