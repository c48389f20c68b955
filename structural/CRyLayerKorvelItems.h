#pragma once

#include "BRyLayer.h"
#include "standard/layers/CRyLayerDatasetTable.h"

#include <cstdint>

class BRyDataset;
class CRyWorld;
class IRyIndexInterfaceOctree;

// What the bolt and reinforcing-bar layers share: one (octree index,
// presentation renderer) pair at position 0, the items by id in a host
// table, lookups through the world on every use, the notices of one item's
// box, and the deletion of items, which leaves an item whose index cannot
// be reached in place so that the index never holds a freed item.
//
// Error reports name the source file the subclass gives, with the line the
// subclass passes, so that they point at the operation that failed.
class CRyLayerKorvelItems : public BRyLayer {
public:
    // False when the host refused the head or the item table.
    bool isValid() const;

    // One position, whose pair exists once both ids are non-zero.
    int getIndexCount(int* count) override;
    int getIndex(int position, int* indexId, int* rendererId) override;
    int sceneAttach(int sceneId, int sceneContextId) override;

    int indexId() const { return m_indexId; }
    int rendererId() const { return m_rendererId; }

protected:
    // file: the subclass's source file, for its error reports.
    CRyLayerKorvelItems(int type, int id, int worldId, const char* file);
    // Deletes the renderer, then the index, through the world. A subclass
    // releases its items first, in its own destructor.
    ~CRyLayerKorvelItems() override;

    // The item's box in world coordinates.
    virtual void boundsOf(const BRyDataset* item, double minimum[3], double maximum[3]) const = 0;

    CRyWorld* world() const;
    // The layer index's octree interface, or null.
    IRyIndexInterfaceOctree* octree(CRyWorld* in) const;
    CRyLayerDatasetTable& items() { return m_items; }
    // The item with that id; null after an error report at line.
    BRyDataset* findItem(int itemId, int line) const;
    // Takes the item out of the table, the index and memory with a notice
    // of its box named reason. 1 (without a report) for an id the layer
    // does not hold or an index out of reach.
    int deleteItem(int itemId, const char* reason, int line);
    // Frees every item as deleteItem does, for the subclass's destructor.
    void releaseItems(const char* reason);
    void destroyItem(BRyDataset* item, int line);
    void notifyItem(CRyWorld* in, const BRyDataset* item, const char* reason);
    void reportError(int line) const;
    // The index's handle of an item: the address of its dataset base, the
    // same whichever subclass pointer the item is known by.
    static std::intptr_t asItem(BRyDataset* item) { return reinterpret_cast<std::intptr_t>(item); }

    // The material id an item keeps. Setting it redraws the item's box as a
    // change of state; Item is the layer's dataset class, which makes
    // setMaterialId public. Both answer 1 after a report at line for an id
    // the layer does not hold, and getting it for a null out pointer too.
    template <class Item>
    int setItemMaterialId(int itemId, int materialId, int line)
    {
        Item* item = static_cast<Item*>(findItem(itemId, line));
        if (item == nullptr) {
            return 1;
        }
        item->setMaterialId(materialId);
        notifyItem(world(), item, "setState");
        return 0;
    }
    int getItemMaterialId(int itemId, int* materialId, int line) const;

    std::int32_t m_indexId;
    std::int32_t m_rendererId;

private:
    const char* m_file;
    CRyLayerDatasetTable m_items;
};
