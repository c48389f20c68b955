#pragma once

#include "BRyContextObserver.h"
#include "BRyLibrary.h"
#include "tests/support/HostTest.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BRyDataset;
class BRyLayer;
class CRyWorld;

// One notice as an observer of a scene context heard it.
struct HeardNotice {
    int type = 0;
    int sceneId = 0;
    int contextId = 0;
    int layerId = 0;
    std::string text;
    // Volume notices: the box; area notices: the point in minimum and the
    // pixel margins around it.
    std::array<double, 3> minimum{};
    std::array<double, 3> maximum{};
    std::array<float, 2> low{};
    std::array<float, 2> high{};
};

// Keeps the volume, area, window and layer notices it hears; the notice itself lives only
// for the call.
class NoticeRecorder : public BRyContextObserver {
public:
    explicit NoticeRecorder(IRyCRT* crt) : m_crt(crt) {}
    int onNotify(int objectId, int contextId, const BRyNotifyReason* reason) override;

    std::vector<HeardNotice> notices;

private:
    IRyCRT* m_crt;
};

// One item as a walk of the layer's octree yields it.
struct IndexedItem {
    BRyDataset* dataset = nullptr;
    // Volume notices: the box; area notices: the point in minimum and the
    // pixel margins around it.
    std::array<double, 3> minimum{};
    std::array<double, 3> maximum{};
    std::array<float, 2> low{};
    std::array<float, 2> high{};
};

// The library on a fresh reference host with one world and one scene that
// has a context watched by a notice recorder; layers are made through the
// world like a host makes them. The tear-down shuts the library down, which
// deletes whatever the test left, and then expects the host to hold
// nothing.
class LayerTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A layer of the type through the world, added to the scene; its id.
    int createLayer(int type);
    BRyLayer* findLayer(int layerId);
    // Every item of the index, walked through a fresh index context that is
    // deleted again.
    std::vector<IndexedItem> indexedItems(int indexId);
    // Deletes the layer while an open index context keeps its index alive,
    // expecting the renderer gone and the index holding none of the freed
    // items; then the context and the index go.
    void deleteLayerBeforeItsIndex(int layerId, int indexId, int rendererId);
    // The texts of the notices heard so far, in order.
    std::vector<std::string> noticeTexts() const;
    // Runs attempt once with the nth host allocation refused, for n = 1, 2,
    // ... until an attempt no longer reaches the nth allocation, then the
    // same with table calls; each run is traced with the fault and n, and
    // the host's printed text and reports are cleared after it.
    void forEachRefusal(const std::function<void()>& attempt);
    // Live host blocks but those of the octree indexes, which keep what they
    // grew for an insert that failed later (freed with the index).
    std::size_t blocksOutsideTheIndex() const;

    BRyLibrary* library = nullptr;
    CRyWorld* world = nullptr;
    int worldId = 0;
    int sceneId = 0;
    int sceneContextId = 0;
    std::unique_ptr<NoticeRecorder> heard;
};
