#pragma once

#include "IRyLayerInterfaceSymbolLibrary.h"
#include "standard/layers/CRyLayerLibrary.h"
#include "standard/layers/CRySymbolTemplate.h"
#include "standard/layers/SymbolDataset.h"

#include <cstdint>

class CRyLayerSymbolLibrary;

// The symbol-library layer's typed interface, embedded in the layer: every
// slot goes to its owner; material slots use the layer's presentation and
// state 0.
class CRyLayerInterfaceSymbolLibrary : public IRyLayerInterfaceSymbolLibrary {
public:
    explicit CRyLayerInterfaceSymbolLibrary(CRyLayerSymbolLibrary* owner) : m_owner(owner) {}
    ~CRyLayerInterfaceSymbolLibrary() override {}

    CRyLayerInterfaceSymbolLibrary(const CRyLayerInterfaceSymbolLibrary&) = delete;
    CRyLayerInterfaceSymbolLibrary& operator=(const CRyLayerInterfaceSymbolLibrary&) = delete;

    int setSymbolMaxScale(double scale) override;
    int createSymbolTemplate(int* templateId) override;
    int deleteSymbolTemplate(int templateId) override;
    int setSymbolTemplateMaterial(int templateId, int materialId) override;
    int getSymbolTemplateMaterial(int templateId, int* materialId) override;
    int addTriangles(int templateId, int count, const double corners[][6]) override;
    int addTexturedTriangles(int templateId, int count, const double corners[][12]) override;
    int addLines(int templateId, int count, const double ends[][4]) override;
    int createSymbol(int* symbolId, int templateId) override;
    int deleteSymbol(int symbolId) override;
    int getSymbolTemplate(int symbolId, int* templateId) override;
    int createMaterial(int* materialId, int unused1, int unused2) override;
    int setMaterialColor(int materialId, const std::uint32_t* colour) override;
    int setMaterialDynamicClipping(int materialId, std::uint8_t on) override;
    int setMaterialForceVisibility(int materialId, std::uint8_t on) override;
    int setMaterialDetailMaterial(int materialId, std::uint8_t on) override;
    int setMaterialLineWidth(int materialId, int width) override;
    int setMaterialLighting(int materialId, std::uint8_t on) override;
    int setMaterialFog(int materialId, std::uint8_t on) override;
    int setMaterialFrontBuffer(int materialId, std::uint8_t on) override;
    int setMaterialTexture(int materialId, int resourceId) override;
    int getMaterialColor(int materialId, std::uint32_t* colour) override;
    int getMaterialDynamicClipping(int materialId, std::uint8_t* on) override;
    int getMaterialForceVisibility(int materialId, std::uint8_t* on) override;
    int getMaterialDetailMaterial(int materialId, std::uint8_t* on) override;
    int getMaterialLineWidth(int materialId, std::int32_t* width) override;
    int getMaterialLighting(int materialId, std::uint8_t* on) override;
    int getMaterialFog(int materialId, std::uint8_t* on) override;
    int getMaterialFrontBuffer(int materialId, std::uint8_t* on) override;
    int getMaterialTexture(int materialId, std::int32_t* resourceId) override;
    int setSymbolLocation(int symbolId, double x, double y, double z) override;
    int getSymbolLocation(int symbolId, double* x, double* y, double* z) override;

private:
    CRyLayerSymbolLibrary* m_owner;
};

// The symbol-library layer (layer type 3): screen-aligned symbols made from
// shared templates, each an item of the layer's octree index once it has a
// location, drawn with the materials of the layer's own presentation, which
// the layer binds in every scene context that shows it. Moving and deleting
// a placed symbol redraw the area of pixels around it.
class CRyLayerSymbolLibrary : public CRyLayerLibrary<CRySymbolTemplate, SymbolDataset> {
public:
    CRyLayerSymbolLibrary(BRyRuntime* runtime, int id, int worldId);
    // Takes every symbol out of the index and frees it, then every
    // template; the presentation, renderer and index go last.
    ~CRyLayerSymbolLibrary() override;

    CRyLayerSymbolLibrary(const CRyLayerSymbolLibrary&) = delete;
    CRyLayerSymbolLibrary& operator=(const CRyLayerSymbolLibrary&) = delete;

    // False when the host refused the head or a table.
    bool isValid() const;

    // Makes the layer's presentation its presentation in the scene
    // context's state, making the index, renderer and presentation first.
    int sceneAttach(int sceneId, int sceneContextId) override;
    // Makes the index, renderer and presentation first (null when that
    // fails); any type other than 3 is reported and answers null.
    IRyLayerInterface* getInterface(int interfaceType) override;

    // The operations of IRyLayerInterfaceSymbolLibrary that are more than
    // forwards to the renderer or to the shared library operations.
    int setSymbolMaxScale(double scale);
    int createSymbolTemplate(int* templateId);
    int createSymbol(int* symbolId, int templateId);
    int createMaterial(int* materialId, int unused1, int unused2);
    int setSymbolLocation(int symbolId, double x, double y, double z);
    int getSymbolLocation(int symbolId, double* x, double* y, double* z);

    // A material operation of the renderer for the layer's presentation in
    // state 0.
    template <class Value>
    int forwardMaterial(int (IRyRendererInterfacePresentation::*operation)(int, int, int, Value), int materialId,
                        Value value)
    {
        return forwardToRenderer(__FILE__, __LINE__, operation, m_presentationId, materialId, 0, value);
    }

    int presentationId() const { return m_presentationId; }
    double maximumScale() const { return m_maximumScale; }
    bool isInitialised() const { return m_initialised; }
    SymbolDataset* findSymbol(int symbolId) const { return findItem(symbolId); }

protected:
    // "deleteSymbol" around the symbol's last place.
    void announceDeleted(const SymbolDataset* symbol) override;
    // The box of the symbol at its largest size; refused (printed and
    // reported) when the octree cannot place it.
    bool indexBox(const SymbolDataset* symbol, double minimum[3], double maximum[3]) override;

private:
    // The index, renderer and presentation; 0 once all three exist.
    int initialise(int line);
    void notifyArea(const SymbolDataset* symbol, const char* text);

    CRyLayerInterfaceSymbolLibrary m_interface;
    std::int32_t m_presentationId;
    double m_maximumScale;
    bool m_initialised;
    std::int32_t m_templateCounter;
};
