#pragma once

#include "BRyRenderingDevice.h"

namespace RenderingDevicePicker {

// The picking device (rendering-device subtype 3). Everything a pick needs
// lives in its contexts; the device itself serves no interface.
class CRyRenderingDevicePicker : public BRyRenderingDevice {
public:
    enum { SUBTYPE = 3 };

    CRyRenderingDevicePicker(IRyCRT* crt, int id, int worldId);

    // Null for every type.
    IRyRenderingInterface* getInterface(int interfaceType) override;
};

} // namespace RenderingDevicePicker
