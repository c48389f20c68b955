#pragma once

#include "IRyLayerInterfaceObjectLibrary.h"
#include "standard/layers/CRyLayerLibrary.h"
#include "standard/layers/CRyObjectTemplate.h"
#include "standard/layers/ObjectDataset.h"

#include <cstdint>

class CRyLayerObjectLibrary;

// The object-library layer's typed interface, made on the first request for
// it: every slot goes to its owner.
class CRyLayerInterfaceObjectLibrary : public IRyLayerInterfaceObjectLibrary {
public:
    explicit CRyLayerInterfaceObjectLibrary(CRyLayerObjectLibrary* owner) : m_owner(owner) {}
    ~CRyLayerInterfaceObjectLibrary() override {}

    CRyLayerInterfaceObjectLibrary(const CRyLayerInterfaceObjectLibrary&) = delete;
    CRyLayerInterfaceObjectLibrary& operator=(const CRyLayerInterfaceObjectLibrary&) = delete;

    int createObjectTemplate(int* templateId) override;
    int deleteObjectTemplate(int templateId) override;
    int createPresentation(int* presentationId, const char* file, int line) override;
    int deletePresentation(int presentationId) override;
    int setObjectTemplateMaterial(int templateId, int materialId) override;
    int getObjectTemplateMaterial(int templateId, int* materialId) override;
    int addTriangles(int templateId, int count, const float corners[][9]) override;
    int addTexturedTriangles(int templateId, int count, const float corners[][15]) override;
    int addLines(int templateId, int count, const float ends[][6]) override;
    int createObject(int* objectId, int templateId) override;
    int deleteObject(int objectId) override;
    int getObjectTemplate(int objectId, int* templateId) override;
    int createMaterial(int* materialId, int unused1, int unused2) override;
    int setMaterialColor(int p, int m, int s, const std::uint32_t* colour) override;
    int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) override;
    int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) override;
    int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) override;
    int setMaterialShininess(int p, int m, int s, int shininess) override;
    int setMaterialLineWidth(int p, int m, int s, int width) override;
    int setMaterialLighting(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFog(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) override;
    int setMaterialTexture(int p, int m, int s, int resourceId) override;
    int getMaterialColor(int p, int m, int s, std::uint32_t* colour) override;
    int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) override;
    int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) override;
    int getMaterialLighting(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFog(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialTexture(int p, int m, int s, std::int32_t* resourceId) override;
    int setState(int stateBlockId, int objectId, int state) override;
    int getState(int stateBlockId, int objectId, int* state) override;
    int setLocation(int objectId, const double location[3]) override;
    int getLocation(int objectId, double location[3]) override;
    int setRotation(int objectId, const float axis[3], float angle) override;
    int setScale(int objectId, const float scale[3]) override;

private:
    CRyLayerObjectLibrary* m_owner;
};

// The object-library layer (layer type 2): objects made from shared
// templates, each an item of the layer's octree index once it was first
// placed, drawn with the materials and states of the layer's presentation
// renderer. Creating an object, each placement change (old box, then new
// box), a state change and deleting a placed object tell the windows that
// show the layer.
class CRyLayerObjectLibrary : public CRyLayerLibrary<CRyObjectTemplate, ObjectDataset> {
public:
    CRyLayerObjectLibrary(BRyRuntime* runtime, int id, int worldId);
    // Deletes every object (placed ones tell the windows), then every
    // template, then the interface; then the renderer and the index go.
    ~CRyLayerObjectLibrary() override;

    CRyLayerObjectLibrary(const CRyLayerObjectLibrary&) = delete;
    CRyLayerObjectLibrary& operator=(const CRyLayerObjectLibrary&) = delete;

    // False when the host refused the head or a table.
    bool isValid() const;

    // Makes the index and renderer first, then the interface object on its
    // first request (null when either fails); any type other than 2 is
    // reported and answers null.
    IRyLayerInterface* getInterface(int interfaceType) override;

    // The operations of IRyLayerInterfaceObjectLibrary that are more than
    // forwards to the renderer or to the shared library operations.
    int createObjectTemplate(int* templateId);
    int createObject(int* objectId, int templateId);
    int setState(int stateBlockId, int objectId, int state);
    int getState(int stateBlockId, int objectId, int* state);
    int setLocation(int objectId, const double location[3]);
    int getLocation(int objectId, double location[3]);
    int setRotation(int objectId, const float axis[3], float angle);
    int setScale(int objectId, const float scale[3]);

    using CRyLayerSimple::forwardToRenderer;
    // An error report naming file and line.
    void reportFailure(const char* file, int line) const { reportError(file, line); }

protected:
    // "deleteObject" with the object's last box.
    void announceDeleted(const ObjectDataset* object) override;
    // Objects are placed with their box as it is: the box was tested when
    // the object was made.
    bool indexBox(const ObjectDataset* object, double minimum[3], double maximum[3]) override;

private:
    // Placement changes: the old box (only of a placed object when
    // oldOnlyWhenPlaced), the change, the new box and the index update.
    template <class Change>
    int changePlacement(int objectId, const char* oldText, const char* newText, bool oldOnlyWhenPlaced,
                        Change change);
    void notifyBox(const ObjectDataset* object, const char* text);

    CRyLayerInterfaceObjectLibrary* m_interface;
    std::int32_t m_nextTemplateId;
};
