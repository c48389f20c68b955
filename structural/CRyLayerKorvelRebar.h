#pragma once

#include "IRyRendererInterfacePresentation.h"
#include "structural/CRyKorvelScratch.h"
#include "structural/CRyLayerKorvelItems.h"
#include "structural/CRyLayerInterfaceKorvelRebar.h"

#include <cstdint>

class CRyDatasetKorvelRebar;
class CRyWorld;
class IRyIndexInterfaceOctree;

// The reinforcing-bar layer (layer type 5): bars built from polylines and
// bend radii, kept in the layer's one octree index and given materials and
// states by its one presentation renderer. Both come into being on the
// first request for the typed interface. A change of one bar tells the
// windows that show the layer with the bar's box and the operation's name.
class CRyLayerKorvelRebar : public CRyLayerKorvelItems {
public:
    CRyLayerKorvelRebar(int id, int worldId);
    ~CRyLayerKorvelRebar() override;

    CRyLayerKorvelRebar(const CRyLayerKorvelRebar&) = delete;
    CRyLayerKorvelRebar& operator=(const CRyLayerKorvelRebar&) = delete;

    IRyLayerInterface* getInterface(int interfaceType) override;

    bool isCreated() const { return m_created != 0; }
    // The bar with that id, or null after an error report.
    CRyDatasetKorvelRebar* findRebar(int barId, int line) const;

    int createRebarObject(int* barId, int materialId, double radius, int pointCount, const double points[][3],
                          const double bendRadii[]);
    int deleteRebarObject(int barId);
    int setState(int block, int barId, int state);
    int setMaterialID(int barId, int materialId);
    int getMaterialID(int barId, int* materialId);

    // A presentation-renderer operation with its result; 1 with an error
    // report at line when the renderer or its interface is missing.
    template <class... Params, class... Args>
    int forward(int line, int (IRyRendererInterfacePresentation::*operation)(Params...), Args... args) const
    {
        IRyRendererInterfacePresentation* presentation = presentationInterface(true, line);
        return presentation != nullptr ? (presentation->*operation)(args...) : 1;
    }
    // getState: no report of its own for a missing renderer, 1 for any
    // refusal of the renderer's.
    int getState(int block, int barId, int* state) const;
    // A material getter through the structural extension's lookup: 0 when
    // the renderer answered 0, else 1.
    template <class... Params, class... Args>
    int forwardGetter(int (IRyRendererInterfacePresentation::*getter)(Params...), Args... args) const
    {
        IRyRendererInterfacePresentation* presentation = findPresentation();
        return presentation != nullptr && (presentation->*getter)(args...) == 0 ? 0 : 1;
    }

private:
    void boundsOf(const BRyDataset* item, double minimum[3], double maximum[3]) const override;
    // Makes the renderer and the index; a failure deletes what it made, so
    // the next request starts afresh.
    int createRendererAndIndex();
    IRyRendererInterfacePresentation* presentationInterface(bool reportMissingRenderer, int line) const;
    IRyRendererInterfacePresentation* findPresentation() const;
    // 0 when the bar's input can be built; else a report and 1.
    int checkInput(double radius, int pointCount, const double points[][3], const double bendRadii[]) const;

    std::int32_t m_created;
    CRyLayerInterfaceKorvelRebar m_interface;
    CRyKorvelScratch m_scratch;
};
