#pragma once

#include "BRyRenderer.h"
#include "IRyRendererInterfacePresentation.h"
#include "IRyTableStore.h"
#include "standard/presentation/RyMaterialRecord.h"

class BRyRuntime;
class CRyPresentationStore;

// The presentation renderer (renderer subtype 3): presentations, materials
// per (presentation, material id, state) and state blocks, all kept in the
// one process-wide presentation store and seen per world. The first
// presentation renderer of the process opens the store; the last one to go
// closes it.
class CRyRendererPresentation : public BRyRenderer, public IRyRendererInterfacePresentation {
public:
    enum { SUBTYPE = 3 };

    CRyRendererPresentation(BRyRuntime* runtime, int id, int worldId);
    ~CRyRendererPresentation() override;

    // False when the store could not be opened or the head was refused a
    // host resource; such a renderer is destroyed again at once.
    bool isValid() const;

    // Renderers alive in the process.
    static int liveCount();

    BRyRuntime* runtime() const { return m_runtime; }

    IRyRendererInterface* getInterface(int interfaceType) override;

    int createPresentation(int* p, const char* file, int line) override;
    int deletePresentation(int p) override;
    int createMaterial(int* m, int unused1, int unused2) override;
    int reservedSlot4(int unused1, int unused2) override;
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
    int setMaterialDoubleSided(int p, int m, int s, std::uint8_t on) override;
    int setMaterialTexture(int p, int m, int s, int resourceId) override;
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
    int getMaterialDoubleSided(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialTexture(int p, int m, int s, std::int32_t* resourceId) override;
    int createStateBlock(int* block) override;
    int deleteStateBlock(int block) override;
    int setState(int block, int item, int state) override;
    int getState(int block, int item, int* state) override;

    // What a renderer context of this renderer reads, always in this
    // renderer's world.
    RyTableHandle findMaterialIndex(int presentationId);
    RyTableHandle findItemStateIndex(int stateBlockId);
    int itemState(RyTableHandle itemStateIndex, int itemId);
    bool pairDefinition(RyTableHandle materialIndex, int materialId, int state, int* definitionId);
    int readMaterial(int presentationId, int materialId, int state, materialrecord_t* record);
    int copyDefinition(int definitionId, materialdef_t* definition);

private:
    int setFlag(int p, int m, int s, int flag, std::uint8_t on);
    int getFlag(int p, int m, int s, int flag, std::uint8_t* on);
    // False when the pair cannot be read.
    bool readProperties(int p, int m, int s, RyMaterialProperties* properties);
    IRyCRT* crt() const;

    BRyRuntime* m_runtime;
    bool m_counted = false;
};
