#pragma once

#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

#include <cstdint>

// The picking device's interface (interface id 5): a tag of the host's own
// and the callbacks that are told what lies inside a pick volume. The tag is
// as wide as a pointer so that a host can keep a pointer in it; it reaches
// every callback unchanged.
//
// Every callback begins with (world id, picking device id, picking context
// id, layer id, item id); coordinates are world coordinates. A point's flag
// is 1 when the point was made on a cutting plane and 0 for a point of the
// item's own geometry. Callbacks run synchronously inside the pick.
// The declaration order is the slot order.
class IRyRenderingInterfacePicker : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = 5 };

    // Before an item is drawn, with its box as minimum corner and size;
    // whollyInside is 1 when the box lies inside every pick plane. A result
    // of 1 skips the item; any other value lets it be drawn.
    typedef int (*NodeCallback)(int worldId, int deviceId, int contextId, int layerId, int itemId, int indexId,
                                std::intptr_t tag, double minimumX, double minimumY, double minimumZ,
                                double sizeX, double sizeY, double sizeZ, int whollyInside);
    // After an item was drawn: emitted when some part of it reached the line
    // or triangle callbacks, clipped when a pick plane cut or rejected some
    // part of it. The result is ignored, as are those of the callbacks below.
    typedef int (*NodeDoneCallback)(int worldId, int deviceId, int contextId, int layerId, int itemId,
                                    std::intptr_t tag, int emitted, int clipped);
    // One surviving piece of a segment.
    typedef int (*LineCallback)(int worldId, int deviceId, int contextId, int layerId, int itemId,
                                std::intptr_t tag, double x0, double y0, double z0, int flag0,
                                double x1, double y1, double z1, int flag1);
    // The same piece together with the end points of the whole segment it
    // was cut from; called right after the line callback of that piece.
    typedef int (*LineExCallback)(int worldId, int deviceId, int contextId, int layerId, int itemId,
                                  std::intptr_t tag, double clippedX0, double clippedY0, double clippedZ0,
                                  double clippedX1, double clippedY1, double clippedZ1,
                                  double unclippedX0, double unclippedY0, double unclippedZ0,
                                  double unclippedX1, double unclippedY1, double unclippedZ1);
    // One surviving piece of a triangle.
    typedef int (*TriangleCallback)(int worldId, int deviceId, int contextId, int layerId, int itemId,
                                    std::intptr_t tag, double x0, double y0, double z0, int flag0,
                                    double x1, double y1, double z1, int flag1,
                                    double x2, double y2, double z2, int flag2);

    // Every operation answers 0; a null callback removes the one set before.
    virtual int setTag(std::intptr_t tag) = 0;                              // slot 1
    virtual int getTag(std::intptr_t* tag) = 0;                             // slot 2
    virtual int setNodeCallback(NodeCallback callback) = 0;                 // slot 3
    virtual int setNodeDoneCallback(NodeDoneCallback callback) = 0;         // slot 4
    virtual int setLineCallback(LineCallback callback) = 0;                 // slot 5
    virtual int getLineCallback(LineCallback* callback) = 0;                // slot 6
    virtual int setLineExCallback(LineExCallback callback) = 0;             // slot 7
    virtual int getLineExCallback(LineExCallback* callback) = 0;            // slot 8
    virtual int setTriangleCallback(TriangleCallback callback) = 0;         // slot 9

    // Null for null; the interface when its id is 5; otherwise an error
    // report here and null.
    static IRyRenderingInterfacePicker* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfacePicker*>(candidate);
    }

protected:
    IRyRenderingInterfacePicker() : IRyRenderingInterface(INTERFACE_ID) {}
};
