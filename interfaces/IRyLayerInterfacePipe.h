#pragma once

#include "IRyCRT.h"
#include "IRyLayerInterface.h"

#include <cstdint>

// The pipe layer's interface (id 6): straight pipes given by two end points
// and a radius, each an item of the layer's octree with a material of the
// layer's presentation renderer and a state per state block. Every
// operation answers 0 on success and 1 on failure. The object belongs to the
// layer; slot 0 deletes only this interface object. The declaration order
// is the slot order.
class IRyLayerInterfacePipe : public IRyLayerInterface {
public:
    enum { INTERFACE_ID = 6 };

    // *itemId = the new pipe's id, 0 when refused. A pipe must span a box:
    // equal end points need a radius above 0.
    virtual int createPipe(int* itemId, int materialId, const double start[3], const double end[3],
                           double radius) = 0;                                                          // slot 1
    virtual int deletePipe(int itemId) = 0;                                                              // slot 2
    // The presentation renderer's operations of the same names.
    virtual int createPresentation(int* presentationId, const char* file, int line) = 0;                // slot 3
    virtual int deletePresentation(int presentationId) = 0;                                              // slot 4
    virtual int createStateBlock(int* stateBlockId) = 0;                                                 // slot 5
    virtual int deleteStateBlock(int stateBlockId) = 0;                                                  // slot 6
    // Stores the pipe's state in the block and redraws the pipe's box.
    virtual int setState(int stateBlockId, int itemId, int state) = 0;                                   // slot 7
    virtual int getState(int stateBlockId, int itemId, int* state) = 0;                                  // slot 8
    virtual int createMaterial(int* materialId, int unused1, int unused2) = 0;                           // slot 9
    virtual int setMaterialColor(int presentationId, int materialId, int state,
                                 const std::uint32_t* colour) = 0;                                       // slot 10
    virtual int setMaterialShininess(int presentationId, int materialId, int state, int shininess) = 0;  // slot 11
    virtual int setMaterialLineWidth(int presentationId, int materialId, int state, int width) = 0;      // slot 12

    // Null for null; the interface when its id is 6; otherwise an error
    // report here and null.
    static IRyLayerInterfacePipe* cast(IRyCRT* crt, IRyLayerInterface* candidate)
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
        return static_cast<IRyLayerInterfacePipe*>(candidate);
    }

protected:
    IRyLayerInterfacePipe() : IRyLayerInterface(INTERFACE_ID) {}
};
