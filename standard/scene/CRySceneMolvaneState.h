#pragma once

#include "BRySceneState.h"
#include "CRyAutoVector.h"
#include "CRyVector4d.h"
#include "IRyTableStore.h"
#include "standard/scene/CRySceneInterfacePresentation.h"
#include "standard/scene/RySceneStateRecords.h"

#include <cstdint>

class CRyDebugAttributeInt32ReadOnly;
class CRyDebugNode;
class CRySceneContext;
class IRyCRT;

// The scene state a scene context embeds: per (layer, index) pair its
// visibility, presentation and state block; the ambient colour and the
// lights; the dynamic clipping planes. Layer states and lights are rows of
// two host tables, each with a debug node under the scene context's node.
// Every change is sent to the context's observers as a window notice named
// after the operation, always as the operation's last step: an observer may
// detach itself or delete the context while it is told.
//
// An operation that fails stores nothing, leaves no record, node or
// attribute behind and sends nothing. The operations are those of
// IRySceneInterfacePresentation, which documents them.
class CRySceneMolvaneState : public BRySceneState {
public:
    static constexpr std::uint32_t DEFAULT_AMBIENT = 0xff191919u;
    static constexpr std::uint32_t DEFAULT_LIGHT_COLOUR = 0xff555555u;
    static constexpr int TYPE_POINT = 1;
    static constexpr int TYPE_DIRECTIONAL = 2;

    // The host is reached through the standard extension's runtime. A state
    // whose tables, plane list or attributes were refused answers isValid()
    // false and is destroyed again by whoever built it; the operations
    // below are for valid states only.
    CRySceneMolvaneState(int worldId, int sceneId, CRySceneContext* owner, CRyDebugNode* contextNode);
    ~CRySceneMolvaneState() override;

    bool isValid() const;

    IRySceneInterface* getInterface(int interfaceType) override;

    int setLayerPresentation(int layerId, int indexId, int presentationId);
    int getLayerPresentation(int layerId, int indexId, int* presentationId);
    int setLayerStateblock(int layerId, int indexId, int stateBlockId);
    int getLayerStateblock(int layerId, int indexId, int* stateBlockId);
    int setLayerVisibility(int layerId, int indexId, bool visible);
    int getLayerVisibility(int layerId, int indexId, bool* visible);
    int getLayerIndexCount(int layerId, int* count);
    int getLayerIndex(int layerId, int position, int* indexId);
    int createLight(int* lightId);
    int deleteLight(int lightId);
    int setAmbientLight(const std::uint32_t* colour);
    int getAmbientLight(std::uint32_t* colour);
    int setLightType(int lightId, int type);
    int getLightType(int lightId, int* type);
    int setLightColor(int lightId, const std::uint8_t colour[3]);
    int getLightColor(int lightId, std::uint32_t* colour);
    int setLightPosition(int lightId, const float position[3]);
    int getLightPosition(int lightId, float position[3]);
    int setLightDirection(int lightId, const float direction[3]);
    int getLightDirection(int lightId, float direction[3]);
    int getLights(int* lightIds, int capacity, int* count);
    int setDynamicClippingPlanes(const CRyAutoVector<CRyVector4d>& planes);
    int getDynamicClippingPlanes(CRyAutoVector<CRyVector4d>& planes);

private:
    // What the three layer-state getters answer, read with one lookup of the
    // record (and one more of the layer's index 0 when the pair has none)
    // and kept for the next getter of the same pair: 0 from a record, 1 with
    // the defaults.
    int readLayerState(int layerId, int indexId, bool* visible, int* presentationId, int* stateBlockId);

    enum LayerField { FIELD_PRESENTATION, FIELD_STATE_BLOCK, FIELD_VISIBILITY };

    bool findLayerState(int layerId, int indexId, layerstaterecord_t* record);
    int setLayerField(int layerId, int indexId, LayerField field, std::int32_t value, const char* operation,
                      int line);
    int createLayerState(int layerId, int indexId, LayerField field, std::int32_t value, const char* operation,
                         int line);

    bool findLight(int lightId, lightrecord_t* record);
    enum LightVector { POSITION, DIRECTION };
    static void writeVector(lightrecord_t& record, LightVector which, const float vector[3]);
    static void readVector(const lightrecord_t& record, LightVector which, float vector[3]);
    int setLightVector(int lightId, const float vector[3], LightVector which, const char* operation, int line);
    int getLightVector(int lightId, float vector[3], LightVector which);
    // Writes the changed record back; false, after an error report, when
    // the host refused it and the light stays as it was.
    bool writeLight(const lightrecord_t& record, int line);
    void refreshTypeText(const lightrecord_t& record);

    CRyDebugNode* makeNode(const char* name, int line);
    CRyDebugAttributeInt32ReadOnly* makeInt32(CRyDebugNode* node, const char* name, std::int32_t value, int line);
    template <class Attribute>
    void release(Attribute*& attribute, int line);
    void detachNode(CRyDebugNode* node);
    // Frees the record's node with its attributes; the node is no child of
    // the scene context's node any more, or never was.
    void releaseNodes(layerstaterecord_t& record, int line);
    void releaseNodes(lightrecord_t& record, int line);
    void releaseAllRecords();

    void notify(const char* operation);

    IRyCRT* m_crt;
    IRyTableStore* m_tables;
    int m_pool;

    std::int32_t m_worldId;
    std::int32_t m_sceneId;
    CRySceneContext* m_owner;
    CRySceneInterfacePresentation m_interface;
    RyTableHandle m_layerStates;
    RyTableHandle m_layerStateIndex;
    // The last pair read and the record it found, until a layer state
    // changes.
    struct LastRead {
        bool valid;
        std::int32_t layerId;
        std::int32_t indexId;
        layerstaterecord_t record;
    } m_lastRead;
    std::uint32_t m_ambient;
    std::int32_t m_nextLightId;
    RyTableHandle m_lights;
    RyTableHandle m_lightIndex;
    // Replaced whole by each change, so a refused copy keeps the old list.
    CRyAutoVector<CRyVector4d>* m_planes;
    CRyDebugNode* m_node;
    CRyDebugAttributeInt32ReadOnly* m_ambientRed;
    CRyDebugAttributeInt32ReadOnly* m_ambientGreen;
    CRyDebugAttributeInt32ReadOnly* m_ambientBlue;
};
