#pragma once

#include "IRyCRT.h"
#include "IRyLayerInterface.h"

#include <cstdint>

// The bolt layer's interface (id 7). The host creates a bolt, gives it a
// location (a position and two axes; the bolt runs along x axis x y axis
// from the underside of its head) and its parts, in any order, and inserts
// it into the layer's octree index, from which it is drawn. Points and axes
// are three doubles in world coordinates, lengths doubles; the axes are used
// as given, so the parts have their stated sizes for perpendicular unit
// axes. p is a presentation id, m a material id, s a state, block a
// state-block id of the layer's presentation renderer. Every operation
// answers 0 on success and 1 on failure. The declaration order is the slot
// order; slot 0 is the destructor.
class IRyLayerInterfaceKorvelBolt : public IRyLayerInterface {
public:
    enum { INTERFACE_ID = 7 };

    // *boltId = a new bolt, not yet drawn; 0 when refused.
    virtual int createBoltObject(int* boltId, int materialId) = 0;                                   // slot 1
    // The bolt must have parts and a location. Its box is taken now; parts
    // added later are drawn but do not widen it until the next insertion.
    virtual int insertBoltObject(int boltId) = 0;                                                    // slot 2
    virtual int deleteBoltObject(int boltId) = 0;                                                    // slot 3
    // The first location given in the layer becomes its origin.
    virtual int setBoltLocation(int boltId, const double position[3], const double xAxis[3],
                                const double yAxis[3]) = 0;                                          // slot 4
    // A hexagonal head over a round shank; unused and unused5 are kept
    // for hosts that pass them and have no meaning.
    virtual int addBoltBody(int boltId, int unused, double headAcrossFlats, double headHeight,
                            double shankDiameter, double shankLength, double unused5) = 0;           // slot 5
    virtual int addBoltWasher(int boltId, double axialOffset, double innerDiameter, double outerDiameter,
                              double thickness) = 0;                                                 // slot 6
    virtual int addBoltNut(int boltId, double axialOffset, double holeDiameter, double acrossFlats,
                           double thickness) = 0;                                                    // slot 7
    // A prism of stadium section, halfLength along x, halfWidth along y.
    virtual int addBoltSlot(int boltId, double axialOffset, double thickness, double unused,
                            double halfLength, double halfWidth) = 0;                                // slot 8

    // The presentation renderer's operations of the same names.
    virtual int createPresentation(int* p, const char* file, int line) = 0;                          // slot 9
    virtual int deletePresentation(int p) = 0;                                                       // slot 10
    virtual int createStateBlock(int* block) = 0;                                                    // slot 11
    virtual int deleteStateBlock(int block) = 0;                                                     // slot 12
    // Redraws the bolt, also when the state was already set.
    virtual int setState(int block, int boltId, int state) = 0;                                      // slot 13
    virtual int getState(int block, int boltId, int* state) = 0;                                     // slot 14
    virtual int createMaterial(int* m, int unused1, int unused2) = 0;                                // slot 15
    virtual int setMaterialID(int boltId, int materialId) = 0;                                       // slot 16
    virtual int getMaterialID(int boltId, int* materialId) = 0;                                      // slot 17

    // Material setters; each redraws the whole layer. Colours are four bytes
    // R, G, B, A read from the pointer.
    virtual int setMaterialColor(int p, int m, int s, const std::uint32_t* color) = 0;               // slot 18
    virtual int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) = 0;                // slot 19
    virtual int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) = 0;                // slot 20
    virtual int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) = 0;                 // slot 21
    virtual int setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color) = 0;       // slot 22
    virtual int setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on) = 0;               // slot 23
    virtual int setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on) = 0;                    // slot 24
    virtual int setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;            // slot 25
    virtual int setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on) = 0;              // slot 26
    virtual int setMaterialShininess(int p, int m, int s, int shininess) = 0;                        // slot 27
    virtual int setMaterialLineWidth(int p, int m, int s, int width) = 0;                            // slot 28
    virtual int setMaterialLighting(int p, int m, int s, std::uint8_t on) = 0;                       // slot 29
    virtual int setMaterialFog(int p, int m, int s, std::uint8_t on) = 0;                            // slot 30
    virtual int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;                    // slot 31

    virtual int getMaterialColor(int p, int m, int s, std::uint32_t* color) = 0;                     // slot 32
    virtual int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) = 0;               // slot 33
    virtual int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) = 0;               // slot 34
    virtual int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) = 0;                // slot 35
    virtual int getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color) = 0;             // slot 36
    virtual int getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on) = 0;              // slot 37
    virtual int getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on) = 0;                   // slot 38
    virtual int getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;           // slot 39
    virtual int getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on) = 0;             // slot 40
    virtual int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) = 0;              // slot 41
    virtual int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) = 0;                  // slot 42
    virtual int getMaterialLighting(int p, int m, int s, std::uint8_t* on) = 0;                      // slot 43
    virtual int getMaterialFog(int p, int m, int s, std::uint8_t* on) = 0;                           // slot 44
    virtual int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;                   // slot 45

    // Null for null; the interface when its id is 7; otherwise an error
    // report here and null.
    static IRyLayerInterfaceKorvelBolt* cast(IRyCRT* crt, IRyLayerInterface* candidate)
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
        return static_cast<IRyLayerInterfaceKorvelBolt*>(candidate);
    }

protected:
    IRyLayerInterfaceKorvelBolt() : IRyLayerInterface(INTERFACE_ID) {}
    // The layer is its own interface and goes with it.
    ~IRyLayerInterfaceKorvelBolt() override {}
};
