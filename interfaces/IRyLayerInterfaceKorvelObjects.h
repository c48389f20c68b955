#pragma once

#include "IRyCRT.h"
#include "IRyLayerInterface.h"

#include <cstdint>

// The structural-objects layer's interface (id 4). The host builds
// structural objects in the layer, from triangles and edges given one by one
// or from ready indexed arrays, puts them into any of the layer's octree
// indexes and gives them materials and states through the layer's
// presentation renderer.
//
// Points are world coordinates in double precision; the layer stores them
// as floats relative to a layer origin near the object. Normals are three
// doubles unless noted. p is a presentation id, m a material id, s a state,
// block a state-block id of the presentation renderer. Every operation
// answers 0 on success and 1 on failure. The object belongs to the layer and
// lives as long as it; it is never deleted through this interface. The
// declaration order is the slot order; slot 0 is the destructor.
class IRyLayerInterfaceKorvelObjects : public IRyLayerInterface {
public:
    enum { INTERFACE_ID = 4 };
    // Level-of-detail segments take at most this many points.
    enum { MAX_LOD_POINTS = 64 };

    // *indexId = a new octree index of the layer, 0 when refused.
    virtual int createIndex(int* indexId) = 0;                                                       // slot 1
    // Objects in the index stay in the layer.
    virtual int deleteIndex(int indexId) = 0;                                                        // slot 2
    // The object needs geometry with an extent.
    virtual int addKorvelObject(int objectId, int indexId) = 0;                                      // slot 3
    virtual int detachKorvelObject(int objectId, int indexId) = 0;                                   // slot 4
    virtual int setMaterialID(int objectId, int materialId) = 0;                                     // slot 5
    virtual int getMaterialID(int objectId, int* materialId) = 0;                                    // slot 6

    // Geometry given piece by piece; refused once the object is compiled.
    virtual int addTriangle(int objectId, const double p0[3], const double n0[3], const double p1[3],
                            const double n1[3], const double p2[3], const double n2[3]) = 0;         // slot 7
    // n0 and n1 are the normals of the two faces that meet at the edge.
    virtual int addSilhouetteEdge(int objectId, const double p0[3], const double p1[3], const double n0[3],
                                  const double n1[3]) = 0;                                           // slot 8
    virtual int addFeatureEdge(int objectId, const double p0[3], const double p1[3], const double n0[3],
                               const double n1[3]) = 0;                                              // slot 9
    virtual int addLine(int objectId, const double p0[3], const double p1[3]) = 0;                   // slot 10

    // *objectId = a new, empty object, -1 when refused.
    virtual int createObject(int* objectId) = 0;                                                     // slot 11
    // Welds the pieces given so far; 0 also when they are too many to weld,
    // in which case they are drawn one by one.
    virtual int compileObject(int objectId) = 0;                                                     // slot 12
    virtual int deleteObject(int objectId) = 0;                                                      // slot 13

    // The object's geometry as ready indexed arrays. Corners are (normal,
    // vertex) pairs, triangles three corner indices, silhouette and feature
    // edges (vertex 0, normal 0, vertex 1, normal 1), lines (vertex 0,
    // vertex 1). Vertex and normal counts are at most 65535; an index
    // outside its array refuses the whole call.
    virtual int createCompiledObject(int objectId, int vertexCount, const double vertices[][3],
                                     int normalCount, const float normals[][3],
                                     int featureEdgeCount, const std::uint16_t featureEdges[][4],
                                     int silhouetteEdgeCount, const std::uint16_t silhouetteEdges[][4],
                                     int lineCount, const std::uint16_t lines[][2],
                                     int cornerCount, const std::uint16_t corners[][2],
                                     int triangleCount, const std::uint16_t triangles[][3]) = 0;     // slot 14
    // Segments from point 2i to point 2i + 1 of the given width stand for
    // the object when it is small on screen. 2 to MAX_LOD_POINTS points.
    virtual int setLodSegments(int objectId, int pointCount, const double points[][3], double width) = 0; // slot 15

    // The presentation renderer's operations of the same names.
    virtual int createPresentation(int* p, const char* file, int line) = 0;                          // slot 16
    virtual int deletePresentation(int p) = 0;                                                       // slot 17
    virtual int createStateBlock(int* block) = 0;                                                    // slot 18
    virtual int deleteStateBlock(int block) = 0;                                                     // slot 19
    virtual int setState(int block, int objectId, int state) = 0;                                    // slot 20
    virtual int getState(int block, int objectId, int* state) = 0;                                   // slot 21
    virtual int createMaterial(int* m, int unused1, int unused2) = 0;                                // slot 22

    // Material setters; each redraws the whole layer. Colours are four bytes
    // R, G, B, A read from the pointer.
    virtual int setMaterialColor(int p, int m, int s, const std::uint32_t* color) = 0;               // slot 23
    virtual int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) = 0;                // slot 24
    virtual int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) = 0;                // slot 25
    virtual int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) = 0;                 // slot 26
    virtual int setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color) = 0;       // slot 27
    virtual int setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on) = 0;               // slot 28
    virtual int setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on) = 0;                    // slot 29
    virtual int setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;            // slot 30
    virtual int setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on) = 0;              // slot 31
    virtual int setMaterialShininess(int p, int m, int s, int shininess) = 0;                        // slot 32
    virtual int setMaterialLineWidth(int p, int m, int s, int width) = 0;                            // slot 33
    virtual int setMaterialLighting(int p, int m, int s, std::uint8_t on) = 0;                       // slot 34
    virtual int setMaterialFog(int p, int m, int s, std::uint8_t on) = 0;                            // slot 35
    virtual int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;                    // slot 36
    virtual int setMaterialDoubleSided(int p, int m, int s, std::uint8_t on) = 0;                    // slot 37

    virtual int getMaterialColor(int p, int m, int s, std::uint32_t* color) = 0;                     // slot 38
    virtual int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) = 0;               // slot 39
    virtual int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) = 0;               // slot 40
    virtual int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) = 0;                // slot 41
    virtual int getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color) = 0;             // slot 42
    virtual int getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on) = 0;              // slot 43
    virtual int getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on) = 0;                   // slot 44
    virtual int getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;           // slot 45
    virtual int getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on) = 0;             // slot 46
    virtual int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) = 0;              // slot 47
    virtual int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) = 0;                  // slot 48
    virtual int getMaterialLighting(int p, int m, int s, std::uint8_t* on) = 0;                      // slot 49
    virtual int getMaterialFog(int p, int m, int s, std::uint8_t* on) = 0;                           // slot 50
    virtual int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;                   // slot 51
    virtual int getMaterialDoubleSided(int p, int m, int s, std::uint8_t* on) = 0;                   // slot 52

    // Null for null; the interface when its id is 4; otherwise an error
    // report here and null.
    static IRyLayerInterfaceKorvelObjects* cast(IRyCRT* crt, IRyLayerInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyLayerInterfaceKorvelObjects*>(candidate);
    }

protected:
    IRyLayerInterfaceKorvelObjects() : IRyLayerInterface(INTERFACE_ID) {}
    // The layer destroys its interface with itself.
    ~IRyLayerInterfaceKorvelObjects() override {}
};
