#pragma once

#include "IRyCRT.h"
#include "IRyLayerInterface.h"

#include <cstdint>

// The symbol-library layer's interface (id 3): screen-aligned symbols made
// from templates whose coordinates are pixel offsets, placed at 3D
// locations. One template unit is drawn as one pixel at the symbol's depth,
// but never larger than the layer's maximum scale in world units. Material
// operations take the layer's own presentation and state 0. Every
// operation answers 0 on success and 1 on failure. The object is embedded in
// the layer. The declaration order is the slot order.
class IRyLayerInterfaceSymbolLibrary : public IRyLayerInterface {
public:
    enum { INTERFACE_ID = 3 };

    // Only before the first template.
    virtual int setSymbolMaxScale(double scale) = 0;                                                  // slot 1
    // Template ids run 1, 2, 3, ... per layer and are never given again.
    virtual int createSymbolTemplate(int* templateId) = 0;                                            // slot 2
    // 0 also when symbols still use the template, which then stays.
    virtual int deleteSymbolTemplate(int templateId) = 0;                                             // slot 3
    // A template's material can be set once.
    virtual int setSymbolTemplateMaterial(int templateId, int materialId) = 0;                        // slot 4
    virtual int getSymbolTemplateMaterial(int templateId, int* materialId) = 0;                       // slot 5
    // x, y of corners a, b, c; textured: x, y, s, t of each corner; lines:
    // x, y of both ends. A template holds at most 32767 distinct vertices.
    virtual int addTriangles(int templateId, int count, const double corners[][6]) = 0;              // slot 6
    virtual int addTexturedTriangles(int templateId, int count, const double corners[][12]) = 0;     // slot 7
    virtual int addLines(int templateId, int count, const double ends[][4]) = 0;                     // slot 8
    // The new symbol is drawn and picked from its first location on.
    virtual int createSymbol(int* symbolId, int templateId) = 0;                                      // slot 9
    virtual int deleteSymbol(int symbolId) = 0;                                                        // slot 10
    virtual int getSymbolTemplate(int symbolId, int* templateId) = 0;                                 // slot 11
    // Symbols' materials are drawn in the front buffer.
    virtual int createMaterial(int* materialId, int unused1, int unused2) = 0;                        // slot 12

    virtual int setMaterialColor(int materialId, const std::uint32_t* colour) = 0;                    // slot 13
    virtual int setMaterialDynamicClipping(int materialId, std::uint8_t on) = 0;                      // slot 14
    virtual int setMaterialForceVisibility(int materialId, std::uint8_t on) = 0;                      // slot 15
    virtual int setMaterialDetailMaterial(int materialId, std::uint8_t on) = 0;                       // slot 16
    virtual int setMaterialLineWidth(int materialId, int width) = 0;                                  // slot 17
    virtual int setMaterialLighting(int materialId, std::uint8_t on) = 0;                             // slot 18
    virtual int setMaterialFog(int materialId, std::uint8_t on) = 0;                                  // slot 19
    virtual int setMaterialFrontBuffer(int materialId, std::uint8_t on) = 0;                          // slot 20
    virtual int setMaterialTexture(int materialId, int resourceId) = 0;                               // slot 21
    virtual int getMaterialColor(int materialId, std::uint32_t* colour) = 0;                          // slot 22
    virtual int getMaterialDynamicClipping(int materialId, std::uint8_t* on) = 0;                     // slot 23
    virtual int getMaterialForceVisibility(int materialId, std::uint8_t* on) = 0;                     // slot 24
    virtual int getMaterialDetailMaterial(int materialId, std::uint8_t* on) = 0;                      // slot 25
    virtual int getMaterialLineWidth(int materialId, std::int32_t* width) = 0;                        // slot 26
    virtual int getMaterialLighting(int materialId, std::uint8_t* on) = 0;                            // slot 27
    virtual int getMaterialFog(int materialId, std::uint8_t* on) = 0;                                 // slot 28
    virtual int getMaterialFrontBuffer(int materialId, std::uint8_t* on) = 0;                         // slot 29
    virtual int getMaterialTexture(int materialId, std::int32_t* resourceId) = 0;                     // slot 30

    // Each move redraws the symbol's area where it was and where it goes.
    virtual int setSymbolLocation(int symbolId, double x, double y, double z) = 0;                    // slot 31
    virtual int getSymbolLocation(int symbolId, double* x, double* y, double* z) = 0;                 // slot 32

    // Null for null; the interface when its id is 3; otherwise an error
    // report here and null.
    static IRyLayerInterfaceSymbolLibrary* cast(IRyCRT* crt, IRyLayerInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyLayerInterfaceSymbolLibrary*>(candidate);
    }

protected:
    IRyLayerInterfaceSymbolLibrary() : IRyLayerInterface(INTERFACE_ID) {}
};
