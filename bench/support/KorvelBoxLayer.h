#pragma once

#include "bench/support/BoxArrays.h"

#include <cstdint>

class CRyWorld;
class IRyCRT;
class IRyLayerInterfaceKorvelObjects;

namespace qvetbench {

// A structural-objects layer of a world with one index, one presentation and
// one white material without dynamic clipping, filled with unit boxes as
// compiled members.
class KorvelBoxLayer {
public:
    KorvelBoxLayer(CRyWorld& world, IRyCRT* crt);

    // A unit box from low to low + (1, 1, 1), in the layer's index, of the
    // white material or of the given one.
    void addUnitBox(const double low[3]);
    void addUnitBox(const double low[3], int materialId);
    // A further material of the presentation without dynamic clipping.
    int addMaterial(std::uint32_t colour);

    int layerId() const { return m_layerId; }
    int indexId() const { return m_indexId; }
    int rendererId() const { return m_rendererId; }
    int presentationId() const { return m_presentationId; }

private:
    IRyLayerInterfaceKorvelObjects* m_korvel = nullptr;
    const BoxArrays m_box;
    int m_layerId = 0;
    int m_indexId = 0;
    int m_rendererId = 0;
    int m_presentationId = 0;
    int m_materialId = 0;
};

} // namespace qvetbench
