#pragma once

#include "IRyRenderingInterfacePicker.h"

namespace RenderingDevicePicker {

class CRyRenderingDeviceContextPicker;

// The picking context's picker interface (id 5): the tag and the host
// callbacks, kept by the owning context.
class CRyRenderingInterfacePicker : public IRyRenderingInterfacePicker {
public:
    explicit CRyRenderingInterfacePicker(CRyRenderingDeviceContextPicker* owner) : m_owner(owner) {}

    int setTag(std::intptr_t tag) override;
    int getTag(std::intptr_t* tag) override;
    int setNodeCallback(NodeCallback callback) override;
    int setNodeDoneCallback(NodeDoneCallback callback) override;
    int setLineCallback(LineCallback callback) override;
    int getLineCallback(LineCallback* callback) override;
    int setLineExCallback(LineExCallback callback) override;
    int getLineExCallback(LineExCallback* callback) override;
    int setTriangleCallback(TriangleCallback callback) override;

private:
    CRyRenderingDeviceContextPicker* m_owner;
};

} // namespace RenderingDevicePicker
