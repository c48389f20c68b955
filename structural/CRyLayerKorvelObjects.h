#pragma once

#include "BRyDebugAttribute.h"
#include "BRyLayer.h"
#include "IRyRendererInterfacePresentation.h"
#include "IRyTableStore.h"
#include "structural/CRyLayerInterfaceKorvelObjects.h"
#include "structural/CRyLayerKorvelOrigins.h"

#include <cstdint>

class CRyDatasetKorvelObject;
class CRyWorld;
class IRyIndexInterfaceOctree;

// The structural-objects layer (layer type 4). The host builds structural
// objects in it, creates any number of octree indexes on it and puts each
// object into any of them; the layer's own presentation renderer gives the
// objects materials and states. Object coordinates are floats relative to
// one of up to 64 layer origins kept in double precision.
//
// The layer owns its objects, its indexes and its renderer. A change of one
// object's drawing tells the windows that show the layer with the object's
// box and the operation's name; a material change redraws the whole layer,
// naming the setter ("CRyLayerKorvelObjects::setMaterialColor").
class CRyLayerKorvelObjects : public BRyLayer {
public:
    // Level-of-detail points taken in one call.
    static constexpr int kMaxLodPoints = IRyLayerInterfaceKorvelObjects::MAX_LOD_POINTS;

    // Rows of the object table and of the index table, both made with
    // ID_POINTER_COLUMNS: one field per column, without gaps (the host
    // places fields by the column list alone).
#pragma pack(push, 1)
    struct ObjectRow {
        std::int32_t objectId;
        CRyDatasetKorvelObject* object;
    };
    struct IndexRow {
        std::int32_t indexId;
        CRyDebugAttributeInt32ReadOnly* attribute;
    };
#pragma pack(pop)
    static const int ID_POINTER_COLUMNS[];

    // Makes the layer's presentation renderer through the world; a refused
    // renderer is reported and leaves the layer without materials.
    CRyLayerKorvelObjects(int id, int worldId);
    ~CRyLayerKorvelObjects() override;

    CRyLayerKorvelObjects(const CRyLayerKorvelObjects&) = delete;
    CRyLayerKorvelObjects& operator=(const CRyLayerKorvelObjects&) = delete;

    // False when the host refused the head or one of the tables.
    bool isValid() const;

    // One position per index, each paired with the layer's renderer.
    int getIndexCount(int* count) override;
    int getIndex(int position, int* indexId, int* rendererId) override;
    int sceneAttach(int sceneId, int sceneContextId) override;
    IRyLayerInterface* getInterface(int interfaceType) override;

    // The origin for an object whose first point is point.
    int addOrigin(const double point[3]);
    void getOrigin(int index, double origin[3]) const;
    const CRyLayerKorvelOrigins& origins() const { return m_origins; }

    int rendererId() const { return m_rendererId; }
    // The object with that id, or null after an error report.
    CRyDatasetKorvelObject* findObject(int objectId, int line);

    // The operations of IRyLayerInterfaceKorvelObjects.
    int createIndex(int* indexId);
    int deleteIndex(int indexId);
    int addKorvelObject(int objectId, int indexId);
    int detachKorvelObject(int objectId, int indexId);
    int setMaterialID(int objectId, int materialId);
    int getMaterialID(int objectId, int* materialId);
    int addTriangle(int objectId, const double p0[3], const double n0[3], const double p1[3], const double n1[3],
                    const double p2[3], const double n2[3]);
    int addEdge(int type, int objectId, const double p0[3], const double p1[3], const double n0[3],
                const double n1[3]);
    int createObject(int* objectId);
    int compileObject(int objectId);
    int deleteObject(int objectId);
    int createCompiledObject(int objectId, int vertexCount, const double vertices[][3], int normalCount,
                             const float normals[][3], int featureEdgeCount, const std::uint16_t featureEdges[][4],
                             int silhouetteEdgeCount, const std::uint16_t silhouetteEdges[][4], int lineCount,
                             const std::uint16_t lines[][2], int cornerCount, const std::uint16_t corners[][2],
                             int triangleCount, const std::uint16_t triangles[][3]);
    int setLodSegments(int objectId, int pointCount, const double points[][3], double width);
    int setState(int block, int objectId, int state);

    // A presentation-renderer operation with its result; 1 when the layer
    // has no renderer to ask.
    template <class... Params, class... Args>
    int forwardToRenderer(int (IRyRendererInterfacePresentation::*operation)(Params...), Args... args)
    {
        IRyRendererInterfacePresentation* presentation = presentationInterface();
        if (presentation == nullptr) {
            return 1;
        }
        return (presentation->*operation)(args...);
    }

    // A material setter of the renderer; once it took the value, the whole
    // layer is redrawn with reason as the notice's text.
    template <class Value, class Arg>
    int setMaterialProperty(int (IRyRendererInterfacePresentation::*setter)(int, int, int, Value),
                            const char* reason, int presentationId, int materialId, int state, Arg value)
    {
        CRyWorld* in = world();
        if (in == nullptr) {
            return 1;
        }
        if (forwardToRenderer(setter, presentationId, materialId, state, value) != 0) {
            return 1;
        }
        notifyLayer(in, reason);
        return 0;
    }

private:
    CRyWorld* world() const;
    IRyRendererInterfacePresentation* presentationInterface() const;
    // The octree interface of one of the world's indexes, or null.
    IRyIndexInterfaceOctree* octreeOf(CRyWorld* in, int indexId) const;
    bool hasObjectRow(int objectId) const;
    bool hasIndexRow(int indexId) const;
    // Takes the object out of every index of the layer.
    void detachFromAllIndexes(CRyDatasetKorvelObject* object);
    // Takes every object of the layer out of the index.
    void detachAll(IRyIndexInterfaceOctree* octree);
    void destroyObject(CRyDatasetKorvelObject* object, int line);
    void destroyAttribute(CRyDebugAttributeInt32ReadOnly* attribute, int line);
    // The object's box (its result: 1 for an object without geometry).
    static int boundsOf(const CRyDatasetKorvelObject* object, double minimum[3], double maximum[3]);
    void notifyArea(CRyWorld* in, const double minimum[3], const double maximum[3], const char* reason);
    void notifyLayer(CRyWorld* in, const char* reason);
    void reportError(int line) const;
    void createTables();
    void destroyTables();

    CRyLayerKorvelOrigins m_origins;
    CRyLayerInterfaceKorvelObjects m_interface;
    std::int32_t m_rendererId;
    RyTableHandle m_objectTable;
    RyTableHandle m_objectIndex;
    RyTableHandle m_indexTable;
    RyTableHandle m_indexTableIndex;
    CRyDebugAttributeInt32ReadOnly m_rendererAttribute;
};
