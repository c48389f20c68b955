/*
 * Writes the host's tag and callbacks straight into the owning context as its friend, so this
 * object holds no state but the owner pointer and must not outlive it. Setters store whatever they
 * get, null included, replacing the previous value. Every method returns 0.
 */
#include "standard/picking/CRyRenderingInterfacePicker.h"

#include "standard/picking/CRyRenderingDeviceContextPicker.h"

namespace RenderingDevicePicker {

int CRyRenderingInterfacePicker::setTag(std::intptr_t tag)
{
    m_owner->m_tag = tag;
    return 0;
}

int CRyRenderingInterfacePicker::getTag(std::intptr_t* tag)
{
    // A null destination is accepted: nothing is written and the result is still 0.
    if (tag != nullptr) {
        *tag = m_owner->m_tag;
    }
    return 0;
}

int CRyRenderingInterfacePicker::setNodeCallback(NodeCallback callback)
{
    m_owner->m_nodeCallback = callback;
    return 0;
}

int CRyRenderingInterfacePicker::setNodeDoneCallback(NodeDoneCallback callback)
{
    m_owner->m_nodeDoneCallback = callback;
    return 0;
}

int CRyRenderingInterfacePicker::setLineCallback(LineCallback callback)
{
    m_owner->m_lineCallback = callback;
    return 0;
}

int CRyRenderingInterfacePicker::getLineCallback(LineCallback* callback)
{
    // As in getTag, a null destination leaves nothing written.
    if (callback != nullptr) {
        *callback = m_owner->m_lineCallback;
    }
    return 0;
}

int CRyRenderingInterfacePicker::setLineExCallback(LineExCallback callback)
{
    m_owner->m_lineExCallback = callback;
    return 0;
}

int CRyRenderingInterfacePicker::getLineExCallback(LineExCallback* callback)
{
    if (callback != nullptr) {
        *callback = m_owner->m_lineExCallback;
    }
    return 0;
}

int CRyRenderingInterfacePicker::setTriangleCallback(TriangleCallback callback)
{
    m_owner->m_triangleCallback = callback;
    return 0;
}

} // namespace RenderingDevicePicker
