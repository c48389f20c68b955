#pragma once

#include "BRyDataset.h"

class CRySymbolTemplate;

// One symbol: its template drawn around its location, one template unit
// being one pixel at the location's depth but never more than the layer's
// maximum scale in world units.
class SymbolDataset : public BRyDataset {
public:
    // maximumScale: the layer's, fixed once it has templates.
    SymbolDataset(int itemId, const CRySymbolTemplate* symbolTemplate, const double* maximumScale);
    ~SymbolDataset() override {}

    SymbolDataset(const SymbolDataset&) = delete;
    SymbolDataset& operator=(const SymbolDataset&) = delete;

    // Draws nothing: symbols have no edges of their own.
    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    // The pixel margins of the symbol around its projected location: the
    // lowest and highest x and y of its template.
    void getExtents(double location[3], float low[2], float high[2]) const;
    // The box that holds the symbol at its largest world size: the location
    // plus and minus the maximum scale times the farthest corner of the
    // template's extent.
    void bounds(double minimum[3], double maximum[3]) const;

    void setLocation(double x, double y, double z);
    const double* location() const { return m_location; }
    const CRySymbolTemplate* symbolTemplate() const { return m_template; }

private:
    const double* m_maximumScale;
    const CRySymbolTemplate* m_template;
    double m_location[3];
};
