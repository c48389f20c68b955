#pragma once

#include "BRyDataset.h"

class CRyObjectTemplate;

// One library object: a template drawn at its own location, rotated about
// the template's origin and then scaled along the layer's axes. A new
// object sits at the origin, unrotated, at scale 1.
class ObjectDataset : public BRyDataset {
public:
    ObjectDataset(int itemId, CRyObjectTemplate* objectTemplate);
    ~ObjectDataset() override {}

    ObjectDataset(const ObjectDataset&) = delete;
    ObjectDataset& operator=(const ObjectDataset&) = delete;

    // Draws nothing: library objects have no edges of their own.
    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    // The transformed template's box plus the location; 1 with the
    // location as both corners when the template has no vertices.
    int bounds(double minimum[3], double maximum[3]) const;

    void setLocation(const double location[3]);
    void setRotation(const float axis[3], float angle);
    void setScale(const float scale[3]);
    const double* location() const { return m_location; }
    const float* axis() const { return m_axis; }
    float angle() const { return m_angle; }
    const float* scale() const { return m_scale; }
    CRyObjectTemplate* objectTemplate() const { return m_template; }

private:
    CRyObjectTemplate* m_template;
    float m_axis[3];
    float m_angle;
    double m_location[3];
    float m_scale[3];
};
