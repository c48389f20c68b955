/*
 * Runs the table-and-index side of a layer that has one octree index and one renderer. Items sit
 * in m_items by id, and the octree knows them by address, so a removal has to visit both before
 * the memory goes. Steps that need the world or the octree look them up again and treat a null as
 * a normal outcome. Box notices go through the subclass's boundsOf, which ties most of this code
 * to a living subclass.
 */
#include "structural/CRyLayerKorvelItems.h"

#include "BRyDataset.h"
#include "BRyIndex.h"
#include "IRyCRT.h"
#include "IRyIndexInterfaceOctree.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "structural/CRyLibExtKorvel.h"

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

} // namespace

CRyLayerKorvelItems::CRyLayerKorvelItems(int type, int id, int worldId, const char* file)
    : BRyLayer(KorvelHost::services(), type, id, worldId),
      m_indexId(0),
      m_rendererId(0),
      m_file(file),
      m_items(KorvelHost::tables(), file, __LINE__)
{
}

CRyLayerKorvelItems::~CRyLayerKorvelItems()
{
    // An id of 0 means the constructor's starting value was never replaced, so there is nothing to
    // delete. If the world is already gone, both ids are simply dropped.
    if (CRyWorld* in = world()) {
        if (m_rendererId != 0) {
            in->deleteRenderer(m_rendererId);
        }
        if (m_indexId != 0) {
            in->deleteIndex(m_indexId);
        }
    }
}

bool CRyLayerKorvelItems::isValid() const
{
    return BRyLayer::isValid() && m_items.isValid();
}

int CRyLayerKorvelItems::getIndexCount(int* count)
{
    if (count != nullptr) {
        *count = 1;
    }
    return 0;
}

int CRyLayerKorvelItems::getIndex(int position, int* indexId, int* rendererId)
{
    // With index 12 and renderer 0, position 0 answers 1 and writes 0 to both outputs, so a caller
    // does not get half a pair.
    const bool paired = position == 0 && m_indexId != 0 && m_rendererId != 0;
    if (indexId != nullptr) {
        *indexId = paired ? m_indexId : 0;
    }
    if (rendererId != nullptr) {
        *rendererId = paired ? m_rendererId : 0;
    }
    return paired ? 0 : 1;
}

int CRyLayerKorvelItems::sceneAttach(int, int)
{
    return 0;
}

CRyWorld* CRyLayerKorvelItems::world() const
{
    return KorvelHost::findWorld(worldId());
}

IRyIndexInterfaceOctree* CRyLayerKorvelItems::octree(CRyWorld* in) const
{
    BRyIndex* index = in->findIndex(m_indexId);
    if (index == nullptr) {
        return nullptr;
    }
    return IRyIndexInterfaceOctree::cast(KorvelHost::services(), index->getInterface(IRyIndexInterfaceOctree::INTERFACE_ID));
}

BRyDataset* CRyLayerKorvelItems::findItem(int itemId, int line) const
{
    BRyDataset* item = m_items.find(itemId);
    if (item == nullptr) {
        reportError(line);
    }
    return item;
}

int CRyLayerKorvelItems::deleteItem(int itemId, const char* reason, int line)
{
    BRyDataset* item = m_items.find(itemId);
    if (item == nullptr) {
        return 1;
    }
    // An item whose index cannot be reached stays, so that the index never
    // holds a freed item; the layer frees it when it goes.
    CRyWorld* in = world();
    IRyIndexInterfaceOctree* index = in != nullptr ? octree(in) : nullptr;
    if (index == nullptr) {
        return 1;
    }
    // If the table refuses the removal, the item is still whole and still indexed.
    if (m_items.remove(itemId) == nullptr) {
        reportError(line);
        return 1;
    }
    // The notice measures the item through boundsOf and the index needs its address, so both steps
    // come before destroyItem.
    notifyItem(in, item, reason);
    index->remove(asItem(item));
    destroyItem(item, line);
    return 0;
}

void CRyLayerKorvelItems::releaseItems(const char* reason)
{
    CRyWorld* in = world();
    // The index may outlive the layer (a context of it still open refuses
    // its deletion), so it must not keep pointers to freed items.
    IRyIndexInterfaceOctree* index = in != nullptr ? octree(in) : nullptr;
    // The callback reaches boundsOf, which is pure virtual here, so draining must happen while the
    // subclass part of the layer still exists. Without a reachable index the items are freed all
    // the same.
    m_items.drain([this, in, index, reason](BRyDataset* item) {
        notifyItem(in, item, reason);
        if (index != nullptr) {
            index->remove(asItem(item));
        }
        destroyItem(item, __LINE__);
    }, KorvelHost::services());
}

void CRyLayerKorvelItems::destroyItem(BRyDataset* item, int line)
{
    ryPlacementDelete(KorvelHost::services(), item, KorvelHost::pool(), m_file, line);
}

void CRyLayerKorvelItems::notifyItem(CRyWorld* in, const BRyDataset* item, const char* reason)
{
    if (in == nullptr) {
        return;
    }
    double minimum[3];
    double maximum[3];
    // The box is measured at the moment of the call, so a caller that frees the item must notify
    // first.
    boundsOf(item, minimum, maximum);
    in->notifyRedrawArea(id(), minimum, maximum, reason);
}

int CRyLayerKorvelItems::getItemMaterialId(int itemId, int* materialId, int line) const
{
    const BRyDataset* item = findItem(itemId, line);
    if (item == nullptr) {
        return 1;
    }
    if (materialId == nullptr) {
        reportError(line);
        return 1;
    }
    *materialId = item->materialId();
    return 0;
}

void CRyLayerKorvelItems::reportError(int line) const
{
    if (IRyCRT* crt = KorvelHost::services()) {
        crt->error(m_file, line);
    }
}
