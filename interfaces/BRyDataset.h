#pragma once

#include <cstdint>

class IRyRenderingInterfaceStd3d;

// An item a layer puts into its octree index: the index stores the dataset
// pointer as the item's value, and the drawing side reads the item id and
// material id of every dataset a walk yields to find its material. Datasets
// belong to their layer, which makes and frees them. The declaration order
// is the slot order.
class BRyDataset {
public:
    virtual ~BRyDataset() {}                                                        // slot 0
    // The edges in the edge passes; always and force come from the pass.
    virtual int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) = 0; // slot 1
    // The surfaces, or the points and lines of an item that has no surfaces.
    virtual int draw(IRyRenderingInterfaceStd3d* drawing) = 0;                      // slot 2

    int itemId() const { return m_itemId; }
    int materialId() const { return m_materialId; }

protected:
    BRyDataset(int itemId, int materialId) : m_itemId(itemId), m_materialId(materialId) {}

    void setMaterialId(int materialId) { m_materialId = materialId; }

private:
    std::int32_t m_itemId;
    std::int32_t m_materialId;
};
