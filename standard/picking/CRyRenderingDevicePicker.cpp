/*
 * Registers the device under its picking subtype and answers every interface request with null,
 * whatever the type.
 */
#include "standard/picking/CRyRenderingDevicePicker.h"

namespace RenderingDevicePicker {

CRyRenderingDevicePicker::CRyRenderingDevicePicker(IRyCRT* crt, int id, int worldId)
    : BRyRenderingDevice(crt, SUBTYPE, id, worldId)
{
}

IRyRenderingInterface* CRyRenderingDevicePicker::getInterface(int)
{
    return nullptr;
}

} // namespace RenderingDevicePicker
