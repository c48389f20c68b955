#pragma once

// Where the section-line clipper hands what it finds: the origin that the
// following segments are relative to, then one segment at a time. The
// declaration order is the slot order.
class IRenderingInterfaceStd3dClipperCB {
public:
    virtual ~IRenderingInterfaceStd3dClipperCB() {}                                 // slot 0
    virtual void setOrigin(const double origin[3]) = 0;                              // slot 1
    virtual void addSegment(const float start[3], const float end[3]) = 0;           // slot 2
};
