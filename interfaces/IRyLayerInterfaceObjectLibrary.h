#pragma once

#include "IRyCRT.h"
#include "IRyLayerInterface.h"

#include <cstdint>

// The object-library layer's interface (id 2): object templates (shared
// meshes of triangles, textured triangles and lines) and objects made from
// them, each with its own location, rotation and scale, drawn with the
// materials and states of the layer's presentation renderer. Every
// operation answers 0 on success and 1 on failure. The object belongs to
// the layer; slot 0 deletes only this interface object. The declaration
// order is the slot order.
class IRyLayerInterfaceObjectLibrary : public IRyLayerInterface {
public:
    enum { INTERFACE_ID = 2 };

    // Template ids run 1, 2, 3, ... per layer and are never given again.
    virtual int createObjectTemplate(int* templateId) = 0;                                             // slot 1
    // 0 also when objects still use the template, which then stays.
    virtual int deleteObjectTemplate(int templateId) = 0;                                              // slot 2
    virtual int createPresentation(int* presentationId, const char* file, int line) = 0;               // slot 3
    virtual int deletePresentation(int presentationId) = 0;                                             // slot 4
    // A template's material can be set once.
    virtual int setObjectTemplateMaterial(int templateId, int materialId) = 0;                          // slot 5
    virtual int getObjectTemplateMaterial(int templateId, int* materialId) = 0;                         // slot 6
    // x, y, z of corners a, b, c; textured: x, y, z, s, t of each corner;
    // lines: x, y, z of both ends. Refused once an object was made from the
    // template.
    virtual int addTriangles(int templateId, int count, const float corners[][9]) = 0;                 // slot 7
    virtual int addTexturedTriangles(int templateId, int count, const float corners[][15]) = 0;        // slot 8
    virtual int addLines(int templateId, int count, const float ends[][6]) = 0;                        // slot 9
    // The new object sits at the origin, unrotated, at scale 1; it is
    // drawn and picked from its first placement change on.
    virtual int createObject(int* objectId, int templateId) = 0;                                       // slot 10
    virtual int deleteObject(int objectId) = 0;                                                         // slot 11
    virtual int getObjectTemplate(int objectId, int* templateId) = 0;                                  // slot 12
    virtual int createMaterial(int* materialId, int unused1, int unused2) = 0;                         // slot 13

    // The presentation renderer's material operations of the same names.
    virtual int setMaterialColor(int p, int m, int s, const std::uint32_t* colour) = 0;                // slot 14
    virtual int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) = 0;                  // slot 15
    virtual int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) = 0;                  // slot 16
    virtual int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) = 0;                   // slot 17
    virtual int setMaterialShininess(int p, int m, int s, int shininess) = 0;                          // slot 18
    virtual int setMaterialLineWidth(int p, int m, int s, int width) = 0;                              // slot 19
    virtual int setMaterialLighting(int p, int m, int s, std::uint8_t on) = 0;                         // slot 20
    virtual int setMaterialFog(int p, int m, int s, std::uint8_t on) = 0;                              // slot 21
    virtual int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;                      // slot 22
    virtual int setMaterialTexture(int p, int m, int s, int resourceId) = 0;                           // slot 23
    virtual int getMaterialColor(int p, int m, int s, std::uint32_t* colour) = 0;                      // slot 24
    virtual int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) = 0;                 // slot 25
    virtual int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) = 0;                 // slot 26
    virtual int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) = 0;                  // slot 27
    virtual int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) = 0;                // slot 28
    virtual int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) = 0;                    // slot 29
    virtual int getMaterialLighting(int p, int m, int s, std::uint8_t* on) = 0;                        // slot 30
    virtual int getMaterialFog(int p, int m, int s, std::uint8_t* on) = 0;                             // slot 31
    virtual int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;                     // slot 32
    virtual int getMaterialTexture(int p, int m, int s, std::int32_t* resourceId) = 0;                 // slot 33

    // Redraws the object's box when the state changes.
    virtual int setState(int stateBlockId, int objectId, int state) = 0;                               // slot 34
    virtual int getState(int stateBlockId, int objectId, int* state) = 0;                              // slot 35
    // Placement: each change redraws the old and the new box.
    virtual int setLocation(int objectId, const double location[3]) = 0;                               // slot 36
    virtual int getLocation(int objectId, double location[3]) = 0;                                     // slot 37
    // angle in degrees, counter-clockwise seen from the tip of the axis.
    virtual int setRotation(int objectId, const float axis[3], float angle) = 0;                       // slot 38
    // Along the layer's axes, after the rotation.
    virtual int setScale(int objectId, const float scale[3]) = 0;                                      // slot 39

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyLayerInterfaceObjectLibrary* cast(IRyCRT* crt, IRyLayerInterface* candidate)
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
        return static_cast<IRyLayerInterfaceObjectLibrary*>(candidate);
    }

protected:
    IRyLayerInterfaceObjectLibrary() : IRyLayerInterface(INTERFACE_ID) {}
};
