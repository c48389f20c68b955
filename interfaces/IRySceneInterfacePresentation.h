#pragma once

#include "CRyAutoVector.h"
#include "CRyVector4d.h"
#include "IRyCRT.h"
#include "IRySceneInterface.h"

#include <cstdint>

// The host's interface to a scene state: per (layer, index) pair the
// visibility, presentation and state block; the ambient colour and the
// point and directional lights; the dynamic clipping planes (kept side
// a x + b y + c z + d >= 0). Interface id 1. The declaration order is the
// slot order.
//
// Operations answer 0 on success and 1 on failure (a null or non-finite
// argument, a light id that names no light, a record the host refused).
// Every change sends the observers of the scene context a window notice
// named after the operation; getters never send one. Positions, directions
// and planes are stored as given: nothing is normalised.
class IRySceneInterfacePresentation : public IRySceneInterface {
public:
    enum { INTERFACE_ID = 1 };

    // Layer states. A getter reads the record of (layer, index), else the
    // one of (layer, 0); without either it writes the default (visible,
    // presentation 0, state block 0) and answers 1. A setter makes the record
    // of (layer, index) when there is none; a value the record already holds
    // changes nothing and sends no notice.
    virtual int setLayerPresentation(int layerId, int indexId, int presentationId) = 0;     // slot 1
    virtual int getLayerPresentation(int layerId, int indexId, int* presentationId) = 0;    // slot 2
    virtual int setLayerStateblock(int layerId, int indexId, int stateBlockId) = 0;         // slot 3
    virtual int getLayerStateblock(int layerId, int indexId, int* stateBlockId) = 0;        // slot 4
    virtual int setLayerVisibility(int layerId, int indexId, bool visible) = 0;             // slot 5
    virtual int getLayerVisibility(int layerId, int indexId, bool* visible) = 0;            // slot 6
    // The layer's (index, renderer) positions and the index id at one of
    // them, as the layer answers; the output is 0 on failure.
    virtual int getLayerIndexCount(int layerId, int* count) = 0;                            // slot 7
    virtual int getLayerIndex(int layerId, int position, int* indexId) = 0;                 // slot 8

    // Lights. Ids count from 1 per state and are never reused. A new light is
    // directional (type 2) along (-0.7, -0.7, -0.7), colour 0xff555555.
    virtual int createLight(int* lightId) = 0;                                              // slot 9
    virtual int deleteLight(int lightId) = 0;                                               // slot 10
    // Colours are the bytes R, G, B, A in memory order; 0xff191919 at first.
    virtual int setAmbientLight(const std::uint32_t* colour) = 0;                           // slot 11
    virtual int getAmbientLight(std::uint32_t* colour) = 0;                                 // slot 12
    // 1 point, 2 directional; other types are kept as given and not drawn.
    virtual int setLightType(int lightId, int type) = 0;                                    // slot 13
    virtual int getLightType(int lightId, int* type) = 0;                                   // slot 14
    // R, G, B replace the light's first three bytes; its alpha stays.
    virtual int setLightColor(int lightId, const std::uint8_t colour[3]) = 0;               // slot 15
    virtual int getLightColor(int lightId, std::uint32_t* colour) = 0;                      // slot 16
    virtual int setLightPosition(int lightId, const float position[3]) = 0;                 // slot 17
    virtual int getLightPosition(int lightId, float position[3]) = 0;                       // slot 18
    virtual int setLightDirection(int lightId, const float direction[3]) = 0;               // slot 19
    virtual int getLightDirection(int lightId, float direction[3]) = 0;                     // slot 20
    // The ids of the first capacity lights in the light table's order;
    // *count is how many were written.
    virtual int getLights(int* lightIds, int capacity, int* count) = 0;                     // slot 21

    // Replaces the state's planes by copies of the given ones, in order.
    virtual int setDynamicClippingPlanes(const CRyAutoVector<CRyVector4d>& planes) = 0;     // slot 22
    // Clears planes, then appends a copy of every plane of the state in order.
    virtual int getDynamicClippingPlanes(CRyAutoVector<CRyVector4d>& planes) = 0;           // slot 23

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRySceneInterfacePresentation* cast(IRyCRT* crt, IRySceneInterface* candidate)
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
        return static_cast<IRySceneInterfacePresentation*>(candidate);
    }

protected:
    IRySceneInterfacePresentation() : IRySceneInterface(INTERFACE_ID) {}
};
