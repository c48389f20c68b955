/*
 * Places a shared template in the world. Drawing and bounds pass the same scale, axis and angle to
 * the template and apply the location themselves, so the two must stay in step. The setters only
 * store values, which the next draw or bounds call picks up.
 */
#include "standard/layers/ObjectDataset.h"

#include "IRyRenderingInterfaceStd3d.h"
#include "standard/layers/CRyObjectTemplate.h"

// The material id is read once here; one set on the template later is not passed on.
ObjectDataset::ObjectDataset(int itemId, CRyObjectTemplate* objectTemplate)
    : BRyDataset(itemId, objectTemplate != nullptr ? objectTemplate->materialId() : 0),
      m_template(objectTemplate),
      m_axis{0.0f, 0.0f, 0.0f},
      m_angle(0.0f),
      m_location{0.0, 0.0, 0.0},
      m_scale{1.0f, 1.0f, 1.0f}
{
}

int ObjectDataset::drawEdges(IRyRenderingInterfaceStd3d*, int, int)
{
    return 0;
}

int ObjectDataset::draw(IRyRenderingInterfaceStd3d* drawing)
{
    if (m_template == nullptr || drawing == nullptr) {
        return 1;
    }
    // Must precede the template's draw, which works around the current origin.
    drawing->setOrigin(m_location);
    return m_template->draw(drawing, m_scale, m_axis, m_angle);
}

int ObjectDataset::bounds(double minimum[3], double maximum[3]) const
{
    float low[3];
    float high[3];
    const int result = m_template->getBounds(low, high, m_scale, m_axis, m_angle);
    for (int axis = 0; axis < 3; ++axis) {
        // Added in double: near 1000000 a float moves in steps of 0.0625.
        minimum[axis] = m_location[axis] + static_cast<double>(low[axis]);
        maximum[axis] = m_location[axis] + static_cast<double>(high[axis]);
    }
    return result;
}

void ObjectDataset::setLocation(const double location[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        m_location[axis] = location[axis];
    }
}

void ObjectDataset::setRotation(const float axis[3], float angle)
{
    for (int k = 0; k < 3; ++k) {
        m_axis[k] = axis[k];
    }
    m_angle = angle;
}

void ObjectDataset::setScale(const float scale[3])
{
    for (int k = 0; k < 3; ++k) {
        m_scale[k] = scale[k];
    }
}
