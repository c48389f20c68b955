#pragma once

// What a bolt asks of its layer: the layer origin, in world coordinates,
// that the bolt's frame is relative to. The declaration order is the slot
// order; slot 0 is the destructor.
class IBoltLayer {
public:
    virtual ~IBoltLayer() {}                       // slot 0
    // Three doubles, valid as long as the layer.
    virtual const double* getOrigin() = 0;         // slot 1
};
