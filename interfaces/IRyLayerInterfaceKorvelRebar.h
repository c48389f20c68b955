#pragma once

#include "IRyCRT.h"
#include "IRyLayerInterface.h"

#include <cstdint>

// The reinforcing-bar layer's interface (id 5). Each bar is a polyline of
// points in world coordinates with a bar radius and a bend radius at each
// inner point (the radii of the first and last point are not used), built
// into a bent tube and put into the layer's octree index at once. p is a
// presentation id, m a material id, s a state, block a state-block id of
// the layer's presentation renderer. Every operation answers 0 on success
// and 1 on failure. The declaration order is the slot order; slot 0 is the
// destructor.
class IRyLayerInterfaceKorvelRebar : public IRyLayerInterface {
public:
    enum { INTERFACE_ID = 5 };

    // *barId = the new bar, 0 when refused. At least two points, no two
    // consecutive ones equal; a radius not below 0.
    virtual int createRebarObject(int* barId, int materialId, double radius, int pointCount,
                                  const double points[][3], const double bendRadii[]) = 0;        // slot 1
    virtual int deleteRebarObject(int barId) = 0;                                                // slot 2

    // The presentation renderer's operations of the same names.
    virtual int createPresentation(int* p, const char* file, int line) = 0;                      // slot 3
    virtual int deletePresentation(int p) = 0;                                                   // slot 4
    virtual int createStateBlock(int* block) = 0;                                                // slot 5
    virtual int deleteStateBlock(int block) = 0;                                                 // slot 6
    // Redraws the bar.
    virtual int setState(int block, int barId, int state) = 0;                                   // slot 7
    virtual int getState(int block, int barId, int* state) = 0;                                  // slot 8
    virtual int createMaterial(int* m, int unused1, int unused2) = 0;                            // slot 9
    // Redraws the bar.
    virtual int setMaterialID(int barId, int materialId) = 0;                                    // slot 10
    virtual int getMaterialID(int barId, int* materialId) = 0;                                   // slot 11

    // Material setters; they redraw nothing. Colours are four bytes R, G,
    // B, A read from the pointer.
    virtual int setMaterialColor(int p, int m, int s, const std::uint32_t* color) = 0;           // slot 12
    virtual int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) = 0;            // slot 13
    virtual int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) = 0;            // slot 14
    virtual int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) = 0;             // slot 15
    virtual int setMaterialShininess(int p, int m, int s, int shininess) = 0;                    // slot 16
    virtual int setMaterialLighting(int p, int m, int s, std::uint8_t on) = 0;                   // slot 17
    virtual int setMaterialFog(int p, int m, int s, std::uint8_t on) = 0;                        // slot 18
    virtual int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;                // slot 19

    virtual int getMaterialColor(int p, int m, int s, std::uint32_t* color) = 0;                 // slot 20
    virtual int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) = 0;           // slot 21
    virtual int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) = 0;           // slot 22
    virtual int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) = 0;            // slot 23
    virtual int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) = 0;          // slot 24
    virtual int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) = 0;              // slot 25
    virtual int getMaterialLighting(int p, int m, int s, std::uint8_t* on) = 0;                  // slot 26
    virtual int getMaterialFog(int p, int m, int s, std::uint8_t* on) = 0;                       // slot 27
    virtual int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;               // slot 28

    // Null for null; the interface when its id is 5; otherwise an error
    // report here and null.
    static IRyLayerInterfaceKorvelRebar* cast(IRyCRT* crt, IRyLayerInterface* candidate)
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
        return static_cast<IRyLayerInterfaceKorvelRebar*>(candidate);
    }

protected:
    IRyLayerInterfaceKorvelRebar() : IRyLayerInterface(INTERFACE_ID) {}
    // The layer destroys its interface with itself.
    ~IRyLayerInterfaceKorvelRebar() override {}
};
