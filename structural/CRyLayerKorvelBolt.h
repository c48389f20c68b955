#pragma once

#include "IRyLayerInterfaceKorvelBolt.h"
#include "IRyRendererInterfacePresentation.h"
#include "structural/CRyLayerKorvelItems.h"
#include "structural/IBoltLayer.h"

#include <cstdint>

class CRyDatasetKorvelBolt;
class CRyWorld;
class IRyIndexInterfaceOctree;

// The bolt layer (layer type 7): bolts generated from a frame and parts,
// kept in the layer's one octree index and given materials and states by
// its one presentation renderer, both made with the layer. Bolt frames are
// floats relative to one layer origin, fixed by the first location any bolt
// receives. The layer is its own typed interface and hands its bolts the
// origin as their IBoltLayer.
//
// A change of one bolt tells the windows that show the layer with the
// bolt's box and the operation's name; a material change redraws the whole
// layer, naming the setter ("CRyLayerKorvelBolt::setMaterialColor").
class CRyLayerKorvelBolt : public CRyLayerKorvelItems, public IRyLayerInterfaceKorvelBolt, public IBoltLayer {
public:
    CRyLayerKorvelBolt(int id, int worldId);
    ~CRyLayerKorvelBolt() override;

    CRyLayerKorvelBolt(const CRyLayerKorvelBolt&) = delete;
    CRyLayerKorvelBolt& operator=(const CRyLayerKorvelBolt&) = delete;

    using CRyLayerKorvelItems::isValid;

    // BRyLayer
    IRyLayerInterface* getInterface(int interfaceType) override;

    // IBoltLayer
    const double* getOrigin() override { return m_origin; }

    // The bolt with that id, or null after an error report.
    CRyDatasetKorvelBolt* findBolt(int boltId, int line) const;

    // IRyLayerInterfaceKorvelBolt
    int createBoltObject(int* boltId, int materialId) override;
    int insertBoltObject(int boltId) override;
    int deleteBoltObject(int boltId) override;
    int setBoltLocation(int boltId, const double position[3], const double xAxis[3], const double yAxis[3]) override;
    int addBoltBody(int boltId, int unused, double headAcrossFlats, double headHeight, double shankDiameter,
                    double shankLength, double unused5) override;
    int addBoltWasher(int boltId, double axialOffset, double innerDiameter, double outerDiameter,
                      double thickness) override;
    int addBoltNut(int boltId, double axialOffset, double holeDiameter, double acrossFlats, double thickness) override;
    int addBoltSlot(int boltId, double axialOffset, double thickness, double unused, double halfLength,
                    double halfWidth) override;

    int createPresentation(int* p, const char* file, int line) override;
    int deletePresentation(int p) override;
    int createStateBlock(int* block) override;
    int deleteStateBlock(int block) override;
    int setState(int block, int boltId, int state) override;
    int getState(int block, int boltId, int* state) override;
    int createMaterial(int* m, int unused1, int unused2) override;
    int setMaterialID(int boltId, int materialId) override;
    int getMaterialID(int boltId, int* materialId) override;

    int setMaterialColor(int p, int m, int s, const std::uint32_t* color) override;
    int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) override;
    int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) override;
    int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color) override;
    int setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on) override;
    int setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on) override;
    int setMaterialShininess(int p, int m, int s, int shininess) override;
    int setMaterialLineWidth(int p, int m, int s, int width) override;
    int setMaterialLighting(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFog(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) override;

    int getMaterialColor(int p, int m, int s, std::uint32_t* color) override;
    int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color) override;
    int getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) override;
    int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) override;
    int getMaterialLighting(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFog(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) override;

private:
    void boundsOf(const BRyDataset* item, double minimum[3], double maximum[3]) const override;
    IRyRendererInterfacePresentation* presentationInterface() const;

    // A presentation-renderer operation with its result; 1 when the layer
    // has no renderer to ask.
    template <class... Params, class... Args>
    int forwardToRenderer(int (IRyRendererInterfacePresentation::*operation)(Params...), Args... args) const
    {
        IRyRendererInterfacePresentation* presentation = presentationInterface();
        return presentation != nullptr ? (presentation->*operation)(args...) : 1;
    }
    // A material setter; once the renderer took the value the whole layer is
    // redrawn with reason as the notice's text.
    template <class Value>
    int setMaterialProperty(int (IRyRendererInterfacePresentation::*setter)(int, int, int, Value),
                            const char* reason, int p, int m, int s, Value value)
    {
        CRyWorld* in = world();
        if (in == nullptr || forwardToRenderer(setter, p, m, s, value) != 0) {
            return 1;
        }
        notifyLayer(in, reason);
        return 0;
    }

    // A part of the bolt with the values as floats; bad values are refused
    // with a report and nothing is kept.
    int addPart(int boltId, int type, const double values[], int valueCount, float unusedValue, int line);
    void notifyLayer(CRyWorld* in, const char* reason);

    bool m_originSet;
    double m_origin[3];
};
