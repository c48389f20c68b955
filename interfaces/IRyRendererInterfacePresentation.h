#pragma once

#include "IRyCRT.h"
#include "IRyRendererInterface.h"

#include <cstdint>

// The presentation renderer's interface (id 2), used by every layer type.
//
// A presentation maps (material id, state) pairs to material definitions;
// a state block gives items a state (0 when it has no entry for them).
// Presentations and state blocks belong to the world: one made through any
// presentation renderer of a world is seen through all of them. Equal
// material properties share one definition per world.
//
// p is a presentation id, m a material id, s a state. Every operation
// answers 0 on success and 1 on failure. A pair exists from its first setter
// on; getters on a pair no setter has touched fail. The declaration order is
// the slot order; slot 0 deletes the renderer.
class IRyRendererInterfacePresentation : public IRyRendererInterface {
public:
    enum { INTERFACE_ID = 2 };

    virtual int createPresentation(int* p, const char* file, int line) = 0;                  // slot 1
    virtual int deletePresentation(int p) = 0;                                               // slot 2
    // *m = a new material id; the two other arguments are not used.
    virtual int createMaterial(int* m, int unused1, int unused2) = 0;                        // slot 3
    virtual int reservedSlot4(int unused1, int unused2) = 0;                                 // slot 4, answers 0

    // Colours are four bytes R, G, B, A read from the pointer.
    virtual int setMaterialColor(int p, int m, int s, const std::uint32_t* color) = 0;       // slot 5
    virtual int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) = 0;        // slot 6
    virtual int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) = 0;        // slot 7
    virtual int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) = 0;         // slot 8
    virtual int setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color) = 0; // slot 9
    virtual int setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on) = 0;       // slot 10
    virtual int setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on) = 0;            // slot 11
    virtual int setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;    // slot 12
    virtual int setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on) = 0;      // slot 13
    virtual int setMaterialShininess(int p, int m, int s, int shininess) = 0;                // slot 14
    virtual int setMaterialLineWidth(int p, int m, int s, int width) = 0;                    // slot 15
    virtual int setMaterialLighting(int p, int m, int s, std::uint8_t on) = 0;               // slot 16
    virtual int setMaterialFog(int p, int m, int s, std::uint8_t on) = 0;                    // slot 17
    virtual int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) = 0;            // slot 18
    virtual int setMaterialDoubleSided(int p, int m, int s, std::uint8_t on) = 0;            // slot 19
    // A texture resource of this world; also records whether it has alpha.
    // Resource id 0 names no texture and is refused.
    virtual int setMaterialTexture(int p, int m, int s, int resourceId) = 0;                 // slot 20

    virtual int getMaterialColor(int p, int m, int s, std::uint32_t* color) = 0;             // slot 21
    virtual int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) = 0;       // slot 22
    virtual int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) = 0;       // slot 23
    virtual int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) = 0;        // slot 24
    virtual int getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color) = 0;     // slot 25
    virtual int getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on) = 0;      // slot 26
    virtual int getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on) = 0;           // slot 27
    virtual int getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;   // slot 28
    virtual int getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on) = 0;     // slot 29
    virtual int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) = 0;      // slot 30
    virtual int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) = 0;          // slot 31
    virtual int getMaterialLighting(int p, int m, int s, std::uint8_t* on) = 0;              // slot 32
    virtual int getMaterialFog(int p, int m, int s, std::uint8_t* on) = 0;                   // slot 33
    virtual int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) = 0;           // slot 34
    virtual int getMaterialDoubleSided(int p, int m, int s, std::uint8_t* on) = 0;           // slot 35
    virtual int getMaterialTexture(int p, int m, int s, std::int32_t* resourceId) = 0;       // slot 36

    virtual int createStateBlock(int* block) = 0;                                            // slot 37
    // State blocks live as long as the renderers of their world: always 1.
    virtual int deleteStateBlock(int block) = 0;                                             // slot 38
    // State 0 removes the item's entry.
    virtual int setState(int block, int item, int state) = 0;                                // slot 39
    virtual int getState(int block, int item, int* state) = 0;                               // slot 40

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyRendererInterfacePresentation* cast(IRyCRT* crt, IRyRendererInterface* candidate)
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
        return static_cast<IRyRendererInterfacePresentation*>(candidate);
    }

protected:
    IRyRendererInterfacePresentation() : IRyRendererInterface(INTERFACE_ID) {}
};
