#pragma once

#include "IRyCRT.h"
#include "IRyLayerInterface.h"

#include <cstdint>

// The point layer's interface (id 8): sets of points drawn as points, each
// set an item of the layer's octree with a material of the layer's
// presentation renderer. Every operation answers 0 on success and 1 on
// failure. The object belongs to the layer and lives as long as it; it is
// never deleted through this interface. The declaration order is the slot
// order.
class IRyLayerInterfacePoint : public IRyLayerInterface {
public:
    enum { INTERFACE_ID = 8 };

    // *itemId = the new set's id, 0 when refused. A set needs two distinct
    // points: a set without extent is refused (its id is still used up).
    virtual int createPointSet(int* itemId, int materialId, int count, const double points[][3]) = 0;  // slot 1
    virtual int deletePointSet(int itemId) = 0;                                                        // slot 2
    // The presentation renderer's operations of the same names.
    virtual int createPresentation(int* presentationId, const char* file, int line) = 0;              // slot 3
    virtual int deletePresentation(int presentationId) = 0;                                            // slot 4
    virtual int createMaterial(int* materialId, int unused1, int unused2) = 0;                         // slot 5
    // Switches fog on for the material and state, then sets the colour
    // (bytes R, G, B, A).
    virtual int setPointMaterialColor(int presentationId, int materialId, int state,
                                      const std::uint32_t* colour) = 0;                                // slot 6
    // Moves every point of the set by offset.
    virtual int movePointSet(int itemId, const double offset[3]) = 0;                                  // slot 7

    // Null for null; the interface when its id is 8; otherwise an error
    // report here and null.
    static IRyLayerInterfacePoint* cast(IRyCRT* crt, IRyLayerInterface* candidate)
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
        return static_cast<IRyLayerInterfacePoint*>(candidate);
    }

protected:
    IRyLayerInterfacePoint() : IRyLayerInterface(INTERFACE_ID) {}
    // The layer destroys its interface with itself.
    ~IRyLayerInterfacePoint() override {}
};
