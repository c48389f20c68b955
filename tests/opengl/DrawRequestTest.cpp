// The draw request model on a bare reference host: regions, region layers,
// draw items keyed by material with their chunks of datasets, clipper
// datasets, the fallbacks for writes without a target, and what a refused
// allocation leaves behind.
#include "BRyDataset.h"
#include "opengl/CRyClipperDataset.h"
#include "opengl/DrawRequest.h"
#include "opengl/DrawRequestRegion.h"
#include "opengl/DrawRequestRegionLayer.h"
#include "tests/support/HostTest.h"
#include "tests/support/RecordingStd3d.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A dataset of no layer, told apart by its item id.
class NumberedDataset : public BRyDataset {
public:
    // The tests only queue these datasets and read their ids back, so both drawing methods do
    // nothing and answer 0.
    explicit NumberedDataset(int id) : BRyDataset(id, 0) {}
    int drawEdges(IRyRenderingInterfaceStd3d*, int, int) override { return 0; }
    int draw(IRyRenderingInterfaceStd3d*) override { return 0; }
};

// Ids run from 1 to count in vector order, so an expected chunk can be written as a range. The
// vector owns the datasets and layers are handed raw pointers, so it has to outlive whatever reads
// the queued ids.
std::vector<std::unique_ptr<NumberedDataset>> numberedDatasets(int count)
{
    std::vector<std::unique_ptr<NumberedDataset>> datasets;
    for (int i = 1; i <= count; ++i) {
        datasets.push_back(std::make_unique<NumberedDataset>(i));
    }
    return datasets;
}

// Builds an item whose values can be recognised after a lookup: the texture id is the key times 7
// (key 5 gives 35), and red tells apart two items that share a key.
DrawRequestItem materialItem(std::int32_t key, bool clipped, std::uint8_t red = 10)
{
    DrawRequestItem item{};
    item.key = key;
    item.colour[0] = red;
    item.colour[3] = 255;
    item.edgeColour[3] = 255;
    item.textureId = key * 7;
    // CLIPPED is part of what findItem matches, so the clipped argument decides which item later
    // calls reach. The cast is needed because combining the flags yields an int.
    item.flags = static_cast<std::uint16_t>(DrawRequestItem::LIGHTING | (clipped ? DrawRequestItem::CLIPPED : 0));
    item.shininessClass = 2;
    item.lineWidth = 3;
    // The caller supplies no chunk. addItem provides the first one, which is why a refused
    // allocation can make addItem fail.
    item.chunks = nullptr;
    return item;
}

// The item ids of an item's datasets in drawing order: chunk by chunk from
// the newest, inside a chunk as queued.
std::vector<std::vector<int>> chunkContents(const DrawRequestItem& item)
{
    // One inner vector per chunk keeps the chunk boundaries visible, so a test can check where a
    // chunk was closed as well as the order of the ids.
    std::vector<std::vector<int>> chunks;
    for (const DrawRequestChunk* chunk = item.chunks; chunk != nullptr; chunk = chunk->next) {
        std::vector<int> ids;
        for (std::uint32_t i = 0; i < chunk->count; ++i) {
            ids.push_back(chunk->datasets[i]->itemId());
        }
        chunks.push_back(ids);
    }
    return chunks;
}

// Both ends are included: range(2001, 2500) has 500 entries.
std::vector<int> range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i) {
        out.push_back(i);
    }
    return out;
}

// Only x varies, so a test identifies a light by its x after the array has been copied.
lightentry_t light(float x)
{
    return lightentry_t{0x11223344u, x, 2.0f, 3.0f};
}

} // namespace

class DrawRequestTest : public HostTest {
protected:
    void SetUp() override { host.setEcho(false); }
    // The layer has to go before the leak check, since the blocks it still holds would count as
    // live. By then the datasets local to a test body are already destroyed, so tearing down a
    // layer must not touch the datasets queued in it.
    void TearDown() override
    {
        layer.reset();
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    IRyCRT* crt() { return host.services(); }

    std::unique_ptr<DrawRequestRegionLayer> makeLayer()
    {
        // Constructing the layer already sets up the section-line item and its first chunk, so
        // isValid is checked before a test relies on either. A test that arms failAllocation
        // afterwards counts from the first allocation after construction.
        auto made = std::make_unique<DrawRequestRegionLayer>(crt(), 0);
        EXPECT_TRUE(made->isValid());
        return made;
    }

    std::unique_ptr<DrawRequestRegionLayer> layer;
};

TEST_F(DrawRequestTest, ANewRegionLayerHoldsOnlyTheSectionLineItemAndEveryFieldIsDefined)
{
    layer = makeLayer();
    ASSERT_EQ(1u, layer->getItemCount());
    const DrawRequestItem* section = layer->getItem(0);
    EXPECT_EQ(-1, section->key);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(255, section->colour[k]);
        EXPECT_EQ(255, section->edgeColour[k]);
    }
    EXPECT_EQ(0, section->textureId);
    EXPECT_EQ(0, section->flags);
    EXPECT_EQ(0, section->shininessClass);
    EXPECT_EQ(2, section->lineWidth);
    // Even an unused item has one empty chunk. Other tests here read chunks->count without a null
    // check and depend on this.
    ASSERT_NE(nullptr, section->chunks);
    EXPECT_EQ(0u, section->chunks->count);
    EXPECT_EQ(nullptr, section->chunks->next);
    EXPECT_EQ(0, layer->getClipperDatasetCount());

    // A layer that is never filled must draw as empty: no counts without
    // arrays, and a depth range with near beyond far.
    EXPECT_EQ(0, layer->getClipPlaneCount());
    EXPECT_EQ(nullptr, layer->getClipPlanes());
    EXPECT_EQ(0, layer->getPointLightCount());
    EXPECT_EQ(nullptr, layer->getPointLights());
    EXPECT_EQ(0, layer->getDirectionalLightCount());
    EXPECT_EQ(nullptr, layer->getDirectionalLights());
    EXPECT_GT(layer->getNear(), layer->getFar());
    EXPECT_EQ(0u, layer->getAmbientColour());
    EXPECT_EQ(0, layer->getRectangle().left);
    EXPECT_EQ(0, layer->getRectangle().bottom);
    EXPECT_EQ(0.0, layer->getEye()[0]);
    EXPECT_EQ(0.0f, layer->getDirection()[2]);
}

// A chunk takes 1000 datasets and a new chunk goes to the front of the list. Of 2500 datasets, 1
// to 1000 fill the first chunk, 1001 to 2000 the second, and 2001 to 2500 start the third, which
// is then met first.
TEST_F(DrawRequestTest, DatasetsComeBackByChunkFromTheNewestAndInQueueingOrderInside)
{
    layer = makeLayer();
    ASSERT_TRUE(layer->addItem(materialItem(5, false)));
    const auto datasets = numberedDatasets(2500);
    for (const auto& dataset : datasets) {
        ASSERT_TRUE(layer->queueObject(5, false, dataset.get()));
    }
    // findItem fills a copy of the item, but its chunk pointer still leads into the layer's list.
    // The lookup comes after the queueing because a copy taken earlier would hold the head chunk
    // of that moment.
    DrawRequestItem found{};
    ASSERT_TRUE(layer->findItem(5, false, &found));
    const std::vector<std::vector<int>> chunks = chunkContents(found);
    ASSERT_EQ(3u, chunks.size());
    EXPECT_EQ(range(2001, 2500), chunks[0]);
    EXPECT_EQ(range(1001, 2000), chunks[1]);
    EXPECT_EQ(range(1, 1000), chunks[2]);
    // Nothing went to the section-line item.
    EXPECT_EQ(0u, layer->getItem(0)->chunks->count);
}

// Two items may share key 5 as long as their clipped bits differ. Each keeps its own colour and
// its own datasets, and a lookup or a queueing must name both parts to reach the right one.
TEST_F(DrawRequestTest, AnItemIsItsKeyTogetherWithItsClippedBit)
{
    layer = makeLayer();
    ASSERT_TRUE(layer->addItem(materialItem(5, false, 10)));
    ASSERT_TRUE(layer->addItem(materialItem(5, true, 20)));
    NumberedDataset plain(1);
    NumberedDataset cut(2);
    EXPECT_TRUE(layer->queueObject(5, false, &plain));
    EXPECT_TRUE(layer->queueObject(5, true, &cut));

    DrawRequestItem found{};
    ASSERT_TRUE(layer->findItem(5, true, &found));
    EXPECT_EQ(20, found.colour[0]);
    EXPECT_EQ((std::vector<std::vector<int>>{{2}}), chunkContents(found));
    ASSERT_TRUE(layer->findItem(5, false, &found));
    EXPECT_EQ(10, found.colour[0]);
    EXPECT_EQ(35, found.textureId);
    EXPECT_EQ((std::vector<std::vector<int>>{{1}}), chunkContents(found));

    // A key without an item: the out item carries the key and the bit, and
    // queueing under it keeps nothing anywhere.
    DrawRequestItem missing{};
    EXPECT_FALSE(layer->findItem(6, true, &missing));
    EXPECT_EQ(6, missing.key);
    EXPECT_TRUE(missing.isClipped());
    NumberedDataset stray(3);
    EXPECT_FALSE(layer->queueObject(6, false, &stray));
    // The section-line item has key -1 with no flags set, so -1 with the clipped bit matches no
    // item.
    EXPECT_FALSE(layer->queueObject(-1, true, &stray));
    // Summing over the items shows that the stray dataset landed in none of them, leaving just the
    // plain and the cut one. Reading the head chunk is enough, as no item here comes near 1000
    // datasets.
    std::size_t queued = 0;
    for (std::uint32_t i = 0; i < layer->getItemCount(); ++i) {
        queued += layer->getItem(i)->chunks->count;
    }
    EXPECT_EQ(2u, queued);

    // A null dataset is refused and reported.
    host.clearErrors();
    EXPECT_FALSE(layer->queueObject(5, false, nullptr));
    EXPECT_EQ(1u, host.errors().size());
    ASSERT_TRUE(layer->findItem(5, false, &found));
    EXPECT_EQ(1u, found.chunks->count);
}

// The section-line item plus 250 added ones make 251 items, which needs a third step of 100 and so
// a capacity of 300.
TEST_F(DrawRequestTest, TheItemArrayGrowsByAHundredAndKeepsEveryItem)
{
    layer = makeLayer();
    const int added = 250;
    for (int key = 1; key <= added; ++key) {
        // Even keys are clipped and odd ones are not. Keys stop at 250, so they fit the 8-bit red
        // channel and each item has a red of its own.
        ASSERT_TRUE(layer->addItem(materialItem(key, key % 2 == 0, static_cast<std::uint8_t>(key))));
    }
    EXPECT_EQ(251u, layer->getItemCount());
    EXPECT_EQ(300u, layer->getItemCapacity());
    EXPECT_EQ(-1, layer->getItem(0)->key);
    for (int key = 1; key <= added; ++key) {
        DrawRequestItem found{};
        ASSERT_TRUE(layer->findItem(key, key % 2 == 0, &found)) << key;
        EXPECT_EQ(static_cast<std::uint8_t>(key), found.colour[0]);
        // The same key with the opposite bit must not be found, so the lookup after growth still
        // compares both parts.
        EXPECT_FALSE(layer->findItem(key, key % 2 != 0, &found)) << key;
    }
}

// Capacity rises in steps of 170 segments: 400 segments need three steps, 3 x 170 = 510. Each
// segment is drawn as two points, so drawLines receives 800.
TEST_F(DrawRequestTest, ClipperDatasetsGrowBy170SegmentsAndDrawAsLinesFromTheirOrigin)
{
    layer = makeLayer();
    CRyClipperDataset* dataset = layer->createClipperDataset();
    ASSERT_NE(nullptr, dataset);
    EXPECT_EQ(0, dataset->itemId());
    // The material id equals the section-line item's key, the item under which the layer queues
    // the dataset. The layer also owns the dataset, so the test does not free it.
    EXPECT_EQ(-1, dataset->materialId());
    EXPECT_EQ(1, layer->getClipperDatasetCount());
    // Queued under the section-line item.
    EXPECT_EQ(1u, layer->getItem(0)->chunks->count);
    EXPECT_EQ(dataset, layer->getItem(0)->chunks->datasets[0]);

    // The origin is kept in double while the points are floats relative to it. Near 2.5e6
    // neighbouring floats are 0.25 apart, too coarse for coordinates that carried the full
    // position.
    const double origin[3] = {1.0e6, -2.5e6, 3.0};
    dataset->setOrigin(origin);
    const std::uint32_t count = 400;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The start varies in x and the end in y, so a swapped or misplaced point would show.
        // Halves of whole numbers this small are exact in float, which allows the comparisons
        // below to be exact.
        const float start[3] = {static_cast<float>(i), 1.0f, 2.0f};
        const float end[3] = {3.0f, static_cast<float>(i) * 0.5f, 4.0f};
        dataset->addSegment(start, end);
    }
    EXPECT_EQ(count, dataset->segmentCount());
    EXPECT_EQ(510u, dataset->segmentCapacity());

    qvettest::RecordingStd3d drawing;
    EXPECT_EQ(0, dataset->draw(&drawing));
    // drawEdges adds nothing to the recording: the two calls expected next both come from draw.
    EXPECT_EQ(0, dataset->drawEdges(&drawing, 1, 1));
    ASSERT_EQ("setOrigin drawLines", drawing.describe());
    EXPECT_EQ(origin[0], drawing.calls()[0].origin[0]);
    EXPECT_EQ(origin[1], drawing.calls()[0].origin[1]);
    const qvettest::RecordedStd3dCall& lines = drawing.calls()[1];
    ASSERT_EQ(static_cast<int>(2 * count), lines.count);
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(static_cast<float>(i), lines.points[2 * i][0]);
        EXPECT_EQ(2.0f, lines.points[2 * i][2]);
        EXPECT_EQ(static_cast<float>(i) * 0.5f, lines.points[2 * i + 1][1]);
        EXPECT_EQ(4.0f, lines.points[2 * i + 1][2]);
    }
}

// Each setter swaps in a complete copy or leaves the old array and count as they were. A count of
// zero is a valid replacement, even with a null pointer, and differs from a refusal.
TEST_F(DrawRequestTest, PlanesAndLightsAreReplacedWholeOrNotAtAll)
{
    layer = makeLayer();
    const CRyVector4d planes[3] = {{1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, -3}};
    ASSERT_TRUE(layer->setClipPlanes(3, planes));
    ASSERT_EQ(3, layer->getClipPlaneCount());
    EXPECT_EQ(-2.0, layer->getClipPlanes()[1].d);

    // Bad input keeps what was there.
    host.clearErrors();
    EXPECT_FALSE(layer->setClipPlanes(-1, planes));
    EXPECT_FALSE(layer->setClipPlanes(2, nullptr));
    EXPECT_EQ(2u, host.errors().size());
    EXPECT_EQ(3, layer->getClipPlaneCount());

    // A refused copy keeps the old planes too.
    host.failAllocation(1);
    EXPECT_FALSE(layer->setClipPlanes(1, planes));
    EXPECT_EQ(3, layer->getClipPlaneCount());
    EXPECT_EQ(-3.0, layer->getClipPlanes()[2].d);

    // None: no count and no array.
    EXPECT_TRUE(layer->setClipPlanes(0, nullptr));
    EXPECT_EQ(0, layer->getClipPlaneCount());
    EXPECT_EQ(nullptr, layer->getClipPlanes());

    const lightentry_t lights[2] = {light(1.0f), light(2.0f)};
    ASSERT_TRUE(layer->setPointLights(2, lights));
    // The directional array starts with the second light, x = 2. The refused call below passes an
    // array starting with x = 1, so a 2 read afterwards proves that the old contents stayed.
    ASSERT_TRUE(layer->setDirectionalLights(1, lights + 1));
    EXPECT_EQ(2.0f, layer->getPointLights()[1].x);
    EXPECT_EQ(2.0f, layer->getDirectionalLights()[0].x);
    host.failAllocation(1);
    EXPECT_FALSE(layer->setDirectionalLights(2, lights));
    EXPECT_EQ(1, layer->getDirectionalLightCount());
    EXPECT_EQ(2.0f, layer->getDirectionalLights()[0].x);
    // Zero lights still replace the array.
    EXPECT_TRUE(layer->setPointLights(0, nullptr));
    EXPECT_EQ(0, layer->getPointLightCount());
    EXPECT_EQ(nullptr, layer->getPointLights());
    EXPECT_EQ(1, layer->getDirectionalLightCount());
}

// Unlike the planes and lights of a layer, a background that cannot be set does not keep its
// predecessor: the request ends up with 0 x 0 and no pixels.
TEST_F(DrawRequestTest, BackgroundCopiesReplaceTheOldOneAndBadSizesLeaveNone)
{
    DrawRequest request(crt(), 0);
    // A 2 x 3 picture at four bytes a pixel takes 24 bytes, so index 23 is the last byte copied.
    const std::vector<std::uint8_t> pixels(2 * 3 * 4, 7);
    ASSERT_TRUE(request.setBackground(2, 3, pixels.data()));
    const std::size_t withOne = host.liveBlockCount();
    EXPECT_EQ(2, request.getBackgroundWidth());
    EXPECT_EQ(3, request.getBackgroundHeight());
    EXPECT_EQ(7, request.getBackgroundPixels()[23]);
    // The copy it replaces is freed, not leaked.
    ASSERT_TRUE(request.setBackground(3, 2, pixels.data()));
    EXPECT_EQ(withOne, host.liveBlockCount());

    struct Case {
        int width;
        int height;
        bool withPixels;
        bool accepted;
    };
    const int most = std::numeric_limits<int>::max();
    // Only 0 x 0 counts as a request for no background; a single zero side is an error. The source
    // holds just 24 bytes, so the huge sizes have to be refused before any copying: the largest
    // int by 1 would already need 8,589,934,588 bytes.
    const Case cases[] = {
        {0, 0, false, true},   // no background
        {-1, 4, true, false},
        {4, -1, true, false},
        {0, 4, true, false},
        {4, 0, true, false},
        {most, most, true, false}, // width x height x 4 does not fit
        {most, 1, true, false},
        {2, 3, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a real background, so the zeros checked below come from the call
        // under test and not from an earlier case.
        ASSERT_TRUE(request.setBackground(2, 3, pixels.data()));
        host.clearErrors();
        EXPECT_EQ(c.accepted, request.setBackground(c.width, c.height, c.withPixels ? pixels.data() : nullptr))
            << c.width << " x " << c.height;
        EXPECT_EQ(c.accepted ? 0u : 1u, host.errors().size()) << c.width << " x " << c.height;
        EXPECT_EQ(0, request.getBackgroundWidth());
        EXPECT_EQ(0, request.getBackgroundHeight());
        EXPECT_EQ(nullptr, request.getBackgroundPixels());
    }

    // A refused copy: 0 x 0, reported.
    ASSERT_TRUE(request.setBackground(2, 3, pixels.data()));
    host.clearErrors();
    host.failAllocation(1);
    // Size and pixels are the same as in the call that succeeded just before, so the refused
    // allocation is the sole reason for failure.
    EXPECT_FALSE(request.setBackground(2, 3, pixels.data()));
    EXPECT_FALSE(host.errors().empty());
    EXPECT_EQ(0, request.getBackgroundWidth());
    EXPECT_EQ(nullptr, request.getBackgroundPixels());
}

// Two frames go through one request to show that clear leaves it usable. The baseline is taken
// before the request exists, so an emptied request may hold no host block at all.
TEST_F(DrawRequestTest, ClearEmptiesTheRequestForTheNextFrame)
{
    const std::size_t baseline = host.liveBlockCount();
    DrawRequest request(crt(), 0);
    // With 1200 datasets an item needs two chunks, 1000 and 200, so clear has to release the whole
    // chunk list and not just its head.
    const auto datasets = numberedDatasets(1200);
    const std::vector<std::uint8_t> pixels(16, 1);
    for (int frame = 0; frame < 2; ++frame) {
        request.setRectangle(CRyRect(0, 0, 640, 480));
        request.setFullRedraw(true);
        ASSERT_TRUE(request.setBackground(2, 2, pixels.data()));
        for (int r = 0; r < 3; ++r) {
            DrawRequestRegion* region = request.addRegion();
            ASSERT_NE(nullptr, region);
            region->setRectangle(CRyRect(r, r, 10 + r, 10 + r));
            for (int v = 0; v < 2; ++v) {
                DrawRequestRegionLayer* regionLayer = region->addRegionLayer();
                ASSERT_NE(nullptr, regionLayer);
                const CRyVector4d plane(1, 0, 0, 0);
                ASSERT_TRUE(regionLayer->setClipPlanes(1, &plane));
                const lightentry_t lights[1] = {light(1.0f)};
                ASSERT_TRUE(regionLayer->setPointLights(1, lights));
                ASSERT_TRUE(regionLayer->addItem(materialItem(9, false)));
                for (const auto& dataset : datasets) {
                    ASSERT_TRUE(regionLayer->queueObject(9, false, dataset.get()));
                }
                CRyClipperDataset* clipper = regionLayer->createClipperDataset();
                ASSERT_NE(nullptr, clipper);
                const float p[3] = {0, 0, 0};
                clipper->addSegment(p, p);
            }
        }
        EXPECT_EQ(3, request.getRegionCount());
        EXPECT_EQ(2, request.getRegion(2)->getRegionLayerCount());
        // The last region added has r = 2, hence a left edge of 2. With a region present,
        // lastRegion answers that one and reports nothing, as the error check at the end confirms.
        EXPECT_EQ(2, request.lastRegion(__FILE__, __LINE__)->getRectangle().left);
        request.clear();
        EXPECT_EQ(0, request.getRegionCount());
        EXPECT_EQ(nullptr, request.getBackgroundPixels());
        EXPECT_EQ(0, request.getBackgroundWidth());
        EXPECT_EQ(baseline, host.liveBlockCount()) << host.leakReport();
    }
    EXPECT_TRUE(host.errors().empty());
}

// Asking for the last region or layer when there is none answers a fallback, so callers can go on
// writing. The fallback is the same on repeated calls, is not counted as a region, and has its
// contents released by clear or by the request's destructor.
TEST_F(DrawRequestTest, WritesWithoutARegionOrLayerGoToTheRequestsOwnFallbacks)
{
    const std::size_t baseline = host.liveBlockCount();
    {
        DrawRequest request(crt(), 0);
        host.clearErrors();
        DrawRequestRegion* fallback = request.lastRegion("caller.cpp", 12);
        ASSERT_NE(nullptr, fallback);
        EXPECT_EQ(fallback, request.lastRegion("caller.cpp", 13));
        ASSERT_EQ(2u, host.errors().size());
        // The caller's own file and line go into the report, and each call reports anew even
        // though the same fallback comes back.
        EXPECT_EQ("caller.cpp", host.errors()[0].file);
        EXPECT_EQ(13, host.errors()[1].line);
        EXPECT_EQ(0, request.getRegionCount());

        // The fallback region's own fallback layer takes whatever a frame
        // writes; all of it belongs to the request.
        DrawRequestRegionLayer* fallbackLayer = fallback->lastRegionLayer("caller.cpp", 20);
        ASSERT_NE(nullptr, fallbackLayer);
        EXPECT_EQ(fallbackLayer, fallback->lastRegionLayer("caller.cpp", 21));
        const CRyVector4d plane(0, 0, 1, 0);
        EXPECT_TRUE(fallbackLayer->setClipPlanes(1, &plane));
        EXPECT_TRUE(fallbackLayer->addItem(materialItem(3, true)));
        NumberedDataset dataset(1);
        EXPECT_TRUE(fallbackLayer->queueObject(3, true, &dataset));
        ASSERT_NE(nullptr, fallbackLayer->createClipperDataset());
        EXPECT_GT(host.liveBlockCount(), baseline);

        // The frame's clear empties it.
        request.clear();
        EXPECT_EQ(baseline, host.liveBlockCount()) << host.leakReport();

        // Written again, and the request goes without a clear.
        DrawRequestRegion* again = request.lastRegion(__FILE__, __LINE__);
        ASSERT_NE(nullptr, again);
        DrawRequestRegionLayer* againLayer = again->lastRegionLayer(__FILE__, __LINE__);
        ASSERT_NE(nullptr, againLayer);
        EXPECT_TRUE(againLayer->setClipPlanes(1, &plane));
    }
    EXPECT_EQ(baseline, host.liveBlockCount()) << host.leakReport();
}

// A frame's worth of calls, tolerant of every refusal as a caller must be.
// Answers the number of datasets that ended up queued.
static std::size_t fillFrame(DrawRequest& request, const std::vector<std::unique_ptr<NumberedDataset>>& datasets)
{
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 9);
    request.setBackground(4, 4, pixels.data());
    std::size_t queued = 0;
    for (int r = 0; r < 2; ++r) {
        // The result is ignored because lastRegion copes with a refusal: it answers the previous
        // region if one exists, otherwise the fallback. Null remains possible, so it is checked
        // before use.
        request.addRegion();
        DrawRequestRegion* region = request.lastRegion(__FILE__, __LINE__);
        if (region == nullptr) {
            continue;
        }
        region->addRegionLayer();
        DrawRequestRegionLayer* regionLayer = region->lastRegionLayer(__FILE__, __LINE__);
        if (regionLayer == nullptr) {
            continue;
        }
        const CRyVector4d planes[2] = {{1, 0, 0, 0}, {0, 1, 0, 0}};
        regionLayer->setClipPlanes(2, planes);
        const lightentry_t lights[2] = {light(1.0f), light(2.0f)};
        regionLayer->setPointLights(2, lights);
        regionLayer->setDirectionalLights(1, lights);
        // With the section-line item this makes 121 items, more than one step of 100, so growing
        // the item array is among the allocations that get refused.
        for (int key = 1; key <= 120; ++key) {
            regionLayer->addItem(materialItem(key, false));
        }
        for (std::size_t i = 0; i < datasets.size(); ++i) {
            // Datasets alternate between keys 1 and 2. For 2100 datasets each item gets 1050,
            // which forces a second chunk and puts that allocation under test too. Queueing fails
            // if the item itself was refused earlier, so only successes are counted.
            if (regionLayer->queueObject(static_cast<std::int32_t>(1 + i % 2), false, datasets[i].get())) {
                ++queued;
            }
        }
        if (CRyClipperDataset* clipper = regionLayer->createClipperDataset()) {
            // 200 segments exceed the first step of 170, so the dataset has to grow once.
            for (int s = 0; s < 200; ++s) {
                const float p[3] = {static_cast<float>(s), 0, 0};
                clipper->addSegment(p, p);
            }
        }
        // Whatever was refused, no count stands without its array.
        EXPECT_EQ(regionLayer->getClipPlaneCount() > 0, regionLayer->getClipPlanes() != nullptr);
        EXPECT_EQ(regionLayer->getPointLightCount() > 0, regionLayer->getPointLights() != nullptr);
        EXPECT_EQ(regionLayer->getDirectionalLightCount() > 0, regionLayer->getDirectionalLights() != nullptr);
        // An item whose first chunk was refused must not be in the array, so each one found here
        // has a chunk.
        for (std::uint32_t i = 0; i < regionLayer->getItemCount(); ++i) {
            EXPECT_NE(nullptr, regionLayer->getItem(i)->chunks);
        }
    }
    return queued;
}

// A first run without refusals counts the allocations of a frame; then the frame is repeated once
// per allocation, refusing the first, the second and so on. A new allocation in the draw request
// code is covered without changing the test, as long as fillFrame reaches it.
TEST_F(DrawRequestTest, EveryAllocationOfAFrameRefusedOnceCrashesNothingAndLeaksNothing)
{
    const auto datasets = numberedDatasets(2100);
    const std::size_t baseline = host.liveBlockCount();
    long allocations = 0;
    std::size_t complete = 0;
    {
        DrawRequest request(crt(), 0);
        // Counting starts after the request is constructed, matching the loop below, where
        // failAllocation is also armed after construction. Otherwise nth would not name the same
        // allocation in both runs.
        const long before = host.allocationCalls();
        complete = fillFrame(request, datasets);
        allocations = host.allocationCalls() - before;
    }
    // Guards against a loop that would pass because it had hardly anything to refuse.
    ASSERT_GT(allocations, 10);
    EXPECT_TRUE(host.errors().empty());
    for (long nth = 1; nth <= allocations; ++nth) {
        host.clearErrors();
        {
            DrawRequest request(crt(), 0);
            host.failAllocation(nth);
            const std::size_t queued = fillFrame(request, datasets);
            host.clearAllocationFailures();
            EXPECT_FALSE(host.errors().empty()) << "allocation " << nth << " refused without a report";
            // The full run can queue at most 2 x 2100 = 4200 datasets; a refusal may lose some but
            // must never add any.
            EXPECT_LE(queued, complete) << "allocation " << nth;
            request.clear();
            EXPECT_EQ(baseline, host.liveBlockCount()) << "allocation " << nth << "\n" << host.leakReport();
        }
        EXPECT_EQ(baseline, host.liveBlockCount()) << "allocation " << nth;
        EXPECT_TRUE(host.misuses().empty()) << "allocation " << nth;
    }
}

// An object that needs two allocations is kept only if both succeed. The leak check in TearDown
// also covers the first block, which has to be given back when the second is refused.
TEST_F(DrawRequestTest, ARefusedFirstChunkAddsNoItemAndARefusedClipperDatasetIsNotKept)
{
    layer = makeLayer();
    host.failAllocation(1);
    EXPECT_FALSE(layer->addItem(materialItem(4, false)));
    EXPECT_EQ(1u, layer->getItemCount());
    DrawRequestItem found{};
    EXPECT_FALSE(layer->findItem(4, false, &found));

    host.failAllocation(1);
    EXPECT_EQ(nullptr, layer->createClipperDataset());
    EXPECT_EQ(0, layer->getClipperDatasetCount());
    EXPECT_EQ(0u, layer->getItem(0)->chunks->count);

    // The section-line item's chunk is full: the dataset would need a new
    // chunk, which is refused, so it is not kept either.
    const auto datasets = numberedDatasets(1000);
    for (const auto& dataset : datasets) {
        ASSERT_TRUE(layer->queueObject(-1, false, dataset.get()));
    }
    // Lets the first allocation, the dataset itself, through and refuses the second, the chunk it
    // would be queued in.
    host.failAllocation(2);
    EXPECT_EQ(nullptr, layer->createClipperDataset());
    EXPECT_EQ(0, layer->getClipperDatasetCount());
    EXPECT_EQ(1000u, layer->getItem(0)->chunks->count);
    EXPECT_EQ(nullptr, layer->getItem(0)->chunks->next);
}

TEST_F(DrawRequestTest, ARefusedSegmentIsDroppedAndTheEarlierOnesStay)
{
    CRyClipperDataset dataset(crt(), 0);
    const float p[3] = {1, 2, 3};
    // Exactly 170 segments fill the first capacity step, so the next addSegment has to allocate.
    for (int i = 0; i < 170; ++i) {
        dataset.addSegment(p, p);
    }
    host.clearErrors();
    host.failAllocation(1);
    const float q[3] = {4, 5, 6};
    dataset.addSegment(q, q);
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(170u, dataset.segmentCount());
    EXPECT_EQ(170u, dataset.segmentCapacity());
    // The refusal applied once, so the same call now succeeds and lands at index 170. Index 169
    // still reads 1, showing that the earlier segments survived the growth.
    dataset.addSegment(q, q);
    EXPECT_EQ(171u, dataset.segmentCount());
    EXPECT_EQ(4.0f, dataset.segment(170)[0]);
    EXPECT_EQ(1.0f, dataset.segment(169)[0]);
}
