/*
 * Draws one symbol from its template and works out how much room it can take. Drawing puts the
 * origin at the symbol's location and then sends the template's triangles, textured triangles and
 * lines as flat offsets, all with the scale read through a pointer to the layer's value. The
 * template's bounds feed getExtents, and its result feeds bounds. Neither the template nor the
 * scale is owned here, so both have to outlive the dataset.
 */
#include "standard/layers/SymbolDataset.h"

#include "IRyRenderingInterfaceStd3d.h"
#include "standard/layers/CRySymbolTemplate.h"

#include <algorithm>
#include <cmath>

SymbolDataset::SymbolDataset(int itemId, const CRySymbolTemplate* symbolTemplate, const double* maximumScale)
    : BRyDataset(itemId, symbolTemplate != nullptr ? symbolTemplate->materialId() : 0),
      m_maximumScale(maximumScale),
      m_template(symbolTemplate),
      m_location{0.0, 0.0, 0.0}
{
}

int SymbolDataset::drawEdges(IRyRenderingInterfaceStd3d*, int, int)
{
    return 0;
}

int SymbolDataset::draw(IRyRenderingInterfaceStd3d* drawing)
{
    if (m_template == nullptr || drawing == nullptr) {
        return 1;
    }
    // Set before any primitive, because the 2D calls below carry only offsets from this point.
    drawing->setOrigin(m_location);
    const float scale = static_cast<float>(*m_maximumScale);
    const CRySymbolTemplate::Vertex* vertices = m_template->vertices().data();
    auto at = [vertices](int index) { return vertices[index].position; };
    const auto& triangles = m_template->triangles();
    for (int i = 0; i < triangles.count(); ++i) {
        const auto& t = triangles[i];
        drawing->drawTriangle2D(scale, at(t.vertex[0]), at(t.vertex[1]), at(t.vertex[2]));
    }
    const auto& textured = m_template->texturedTriangles();
    for (int i = 0; i < textured.count(); ++i) {
        const auto& t = textured[i];
        drawing->drawTexturedTriangle2D(scale, at(t.vertex[0]), t.texture[0], at(t.vertex[1]), t.texture[1],
                                        at(t.vertex[2]), t.texture[2]);
    }
    const auto& lines = m_template->lines();
    for (int i = 0; i < lines.count(); ++i) {
        const auto& l = lines[i];
        const float* p0 = at(l.vertex[0]);
        const float* p1 = at(l.vertex[1]);
        const float ends[2][2] = {{p0[0], p0[1]}, {p1[0], p1[1]}};
        drawing->drawLines2D(scale, 2, ends);
    }
    return 0;
}

void SymbolDataset::getExtents(double location[3], float low[2], float high[2]) const
{
    double minimumX = 0.0;
    double minimumY = 0.0;
    double maximumX = 0.0;
    double maximumY = 0.0;
    if (m_template != nullptr) {
        m_template->getBounds(&minimumX, &minimumY, &maximumX, &maximumY);
    }
    for (int axis = 0; axis < 3; ++axis) {
        location[axis] = m_location[axis];
    }
    low[0] = static_cast<float>(minimumX);
    low[1] = static_cast<float>(minimumY);
    high[0] = static_cast<float>(maximumX);
    high[1] = static_cast<float>(maximumY);
}

void SymbolDataset::bounds(double minimum[3], double maximum[3]) const
{
    double location[3];
    float low[2];
    float high[2];
    getExtents(location, low, high);
    // The farthest corner pairs the larger absolute x with the larger absolute y: low (-3, -1) and
    // high (2, 4) give x = 3 and y = 4, so a maximum scale of 2 makes r = 2 x 5 = 10. Using the
    // same r on all three axes keeps the symbol inside the box whichever way its plane is turned.
    // Without a template the extents are zero and the box shrinks to the location.
    const double x = std::max(std::fabs(static_cast<double>(low[0])), std::fabs(static_cast<double>(high[0])));
    const double y = std::max(std::fabs(static_cast<double>(low[1])), std::fabs(static_cast<double>(high[1])));
    const double r = *m_maximumScale * std::sqrt(x * x + y * y);
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = location[axis] - r;
        maximum[axis] = location[axis] + r;
    }
}

void SymbolDataset::setLocation(double x, double y, double z)
{
    m_location[0] = x;
    m_location[1] = y;
    m_location[2] = z;
}
