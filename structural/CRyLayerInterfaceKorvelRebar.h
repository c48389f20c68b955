/*
 * Declares the adapter through which callers create reinforcing bars and control their look. A bar
 * is made in a single call from its whole path, and is afterwards named by the id that call hands
 * back. State and material id are set per bar, while the material properties are addressed by the
 * three ints p, m and s. The adapter adds no data of its own beyond the pointer to its layer.
 */
#pragma once

#include "IRyLayerInterfaceKorvelRebar.h"

class CRyLayerKorvelRebar;

// The reinforcing-bar layer's typed interface, embedded in the layer: every
// slot goes to its owner.
class CRyLayerInterfaceKorvelRebar : public IRyLayerInterfaceKorvelRebar {
public:
    // Safe to run during the layer's own construction, as the pointer is stored and not followed.
    explicit CRyLayerInterfaceKorvelRebar(CRyLayerKorvelRebar* owner) : m_owner(owner) {}
    ~CRyLayerInterfaceKorvelRebar() override {}

    // Copying is barred because a copy would be bound to a layer that does not contain it.
    CRyLayerInterfaceKorvelRebar(const CRyLayerInterfaceKorvelRebar&) = delete;
    CRyLayerInterfaceKorvelRebar& operator=(const CRyLayerInterfaceKorvelRebar&) = delete;

    // Points are rows of three doubles. Neither array carries its own length; pointCount is the
    // only count given.
    int createRebarObject(int* barId, int materialId, double radius, int pointCount, const double points[][3],
                          const double bendRadii[]) override;
    int deleteRebarObject(int barId) override;
    int createPresentation(int* p, const char* file, int line) override;
    int deletePresentation(int p) override;
    int createStateBlock(int* block) override;
    int deleteStateBlock(int block) override;
    int setState(int block, int barId, int state) override;
    int getState(int block, int barId, int* state) override;
    int createMaterial(int* m, int unused1, int unused2) override;
    int setMaterialID(int barId, int materialId) override;
    int getMaterialID(int barId, int* materialId) override;

    int setMaterialColor(int p, int m, int s, const std::uint32_t* color) override;
    int setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on) override;
    int setMaterialForceVisibility(int p, int m, int s, std::uint8_t on) override;
    int setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on) override;
    int setMaterialShininess(int p, int m, int s, int shininess) override;
    int setMaterialLighting(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFog(int p, int m, int s, std::uint8_t on) override;
    int setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on) override;

    int getMaterialColor(int p, int m, int s, std::uint32_t* color) override;
    int getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialShininess(int p, int m, int s, std::int32_t* shininess) override;
    int getMaterialLineWidth(int p, int m, int s, std::int32_t* width) override;
    int getMaterialLighting(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFog(int p, int m, int s, std::uint8_t* on) override;
    int getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on) override;

private:
    // Borrowed from the enclosing layer, so it is never deleted here and stays valid just as long
    // as that layer.
    CRyLayerKorvelRebar* m_owner;
};
