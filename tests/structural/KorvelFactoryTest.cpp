// The structural-object extension's slots and its presentation lookup.
#include "BRyLayer.h"
#include "BRyLibraryExt.h"
#include "CRyString.h"
#include "IRyRendererInterfacePresentation.h"
#include "core/CRyLibraryGlobals.h"
#include "core/CRyWorld.h"
#include "structural/CRyLibExtKorvel.h"
#include "tests/core/QvetLibraryFixture.h"

#include <string>

namespace {

// Each test starts with its own world and with empty print and error logs, so checks on
// printedText() and errors() see only what the test body caused.
class KorvelFactoryTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that it already holds while that setup runs.
        host.setEcho(false);
        QvetLibraryTest::SetUp();
        // Can be read only after the base SetUp. A failed ASSERT in SetUp makes GoogleTest skip
        // the test body, so the tests use extension and world without null checks.
        extension = libraryGlobals().structuralExtension;
        ASSERT_NE(nullptr, extension);
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
        host.clearPrinted();
        host.clearErrors();
    }

    // Matches anywhere in the reported file path; an empty fragment would count every report.
    std::size_t errorsFrom(const std::string& fragment) const
    {
        std::size_t count = 0;
        for (const auto& report : host.errors()) {
            count += report.file.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    BRyLibraryExt* extension = nullptr;
    CRyWorld* world = nullptr;
    int worldId = 0;
};

// A layer of a type the extension does not make.
class ForeignLayer : public BRyLayer {
public:
    explicit ForeignLayer(IRyCRT* crt) : BRyLayer(crt, TYPE_POINT, 99, 1) {}
    int getIndexCount(int* count) override { *count = 0; return 0; }
    int getIndex(int, int*, int*) override { return 1; }
    int sceneAttach(int, int) override { return 0; }
    IRyLayerInterface* getInterface(int) override { return nullptr; }
};

} // namespace

TEST_F(KorvelFactoryTest, TheExtensionIsNamedKorvelWithItsVendorsTrailingBlank)
{
    char text[32];
    extension->getName()->copyTo(sizeof text, text);
    EXPECT_STREQ("Korvel", text);
    extension->getVendor()->copyTo(sizeof text, text);
    // The comparison runs to the terminator, so trimming the blank at the end would fail here.
    EXPECT_STREQ("R&D/Halvo ", text);
    // Both calls must give the same pointer: state set on the factory, such as its runtime, is
    // then seen by every caller.
    EXPECT_EQ(getLibraryExtFactoryKorvel(), getLibraryExtFactoryKorvel());
}

TEST_F(KorvelFactoryTest, OnlyStructuralLayersAreMadeAndEveryOtherSlotDeclines)
{
    // Types 4, 5 and 7 are left out because the layer tests create them through the world; 3, 6
    // and 8 probe the numbers right beside them.
    for (int type : {0, 2, 3, 6, 8, 99, -1}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(nullptr, extension->createLayer(type, 500, worldId));
    }
    EXPECT_EQ(nullptr, extension->createIndex(1, 500, worldId));
    EXPECT_EQ(nullptr, extension->createIndexContext(worldId, 1, 500));
    EXPECT_EQ(nullptr, extension->createRenderer(3, 500, worldId));
    EXPECT_EQ(nullptr, extension->createRendererContext(worldId, 1, 500));
    EXPECT_EQ(nullptr, extension->createScene(1, 500, worldId));
    EXPECT_EQ(nullptr, extension->createSceneContext(worldId, 1, 500));
    EXPECT_EQ(nullptr, extension->createInteractor(1, 500, worldId));
    EXPECT_EQ(nullptr, extension->createRenderingDevice(1, 500, worldId));
    EXPECT_EQ(nullptr, extension->createRenderingDeviceContext(worldId, 1, 500));
    EXPECT_EQ(nullptr, extension->createView(1, 500, worldId));
    EXPECT_EQ(nullptr, extension->createWindow(1, 500, worldId));
    EXPECT_EQ(nullptr, extension->createResourceManager(1, 500, worldId));
    // A delete slot with nothing to delete answers 1, the failure result, even for null.
    EXPECT_EQ(1, extension->deleteIndex(nullptr));
    EXPECT_EQ(1, extension->deleteIndexContext(nullptr));
    EXPECT_EQ(1, extension->deleteRenderer(nullptr));
    EXPECT_EQ(1, extension->deleteRendererContext(nullptr));
    EXPECT_EQ(1, extension->deleteScene(nullptr));
    EXPECT_EQ(1, extension->deleteSceneContext(nullptr));
    EXPECT_EQ(1, extension->deleteInteractor(nullptr));
    EXPECT_EQ(1, extension->deleteRenderingDevice(nullptr));
    EXPECT_EQ(1, extension->deleteRenderingDeviceContext(nullptr));
    EXPECT_EQ(1, extension->deleteView(nullptr));
    EXPECT_EQ(1, extension->deleteWindow(nullptr));
    EXPECT_EQ(1, extension->deleteResourceManager(nullptr));
    // Declining is silent. This has to be checked before the foreign layer below, whose refusal
    // does add a report.
    EXPECT_TRUE(host.errors().empty());

    // The layer lives on the stack, so deleteLayer must refuse it without freeing it. The refusal
    // shows as one error report and no printed text.
    ForeignLayer foreign(host.services());
    EXPECT_EQ(1, extension->deleteLayer(&foreign));
    EXPECT_EQ(1u, errorsFrom("CRyLibExtKorvel"));
    EXPECT_EQ("", host.printedText());
}

TEST_F(KorvelFactoryTest, AStructuralLayerThroughTheWorldIsNamedAndPublishesItsRenderer)
{
    int layerId = 0;
    ASSERT_EQ(0, world->createLayer(4, &layerId, __FILE__, __LINE__));
    BRyLayer* layer = world->findLayer(layerId);
    ASSERT_NE(nullptr, layer);
    char name[64];
    layer->debugNode()->copyName(sizeof name, name);
    EXPECT_EQ("Layer (Korvel) " + std::to_string(layerId), std::string(name));
    EXPECT_EQ(4, layer->layerType());

    const BRyDebugAttribute* renderer = nullptr;
    // Searches by name, so the position of the attribute among the others doesn't matter.
    for (int i = 0; i < layer->debugNode()->attributeCount(); ++i) {
        if (std::string(layer->debugNode()->attribute(i)->name()) == "rendererID") {
            renderer = layer->debugNode()->attribute(i);
        }
    }
    ASSERT_NE(nullptr, renderer);
    // The cast is unchecked and relies on rendererID being published as a read-only Int32
    // attribute. The value is copied out because the attribute is not to be used once the layer is
    // deleted.
    const int rendererId = static_cast<const CRyDebugAttributeInt32ReadOnly*>(renderer)->value();
    // The published number must resolve both in the world and through the extension's own lookup,
    // which starts from the world's ID.
    EXPECT_NE(nullptr, world->findRenderer(rendererId));
    EXPECT_NE(nullptr, findPresentationInterface(worldId, rendererId));

    // Any interface but the layer's own is refused with a report.
    host.clearErrors();
    EXPECT_EQ(nullptr, layer->getInterface(8));
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(0, world->deleteLayer(layerId));
    // Deleting the layer must take its renderer along.
    EXPECT_EQ(nullptr, world->findRenderer(rendererId));
}

TEST_F(KorvelFactoryTest, APresentationLookupOfAMissingRendererShowsOnlyTheLibrarysMessage)
{
    EXPECT_EQ(nullptr, findPresentationInterface(worldId, 4242));
    // The whole output is compared, so a second message from the extension would fail the test; it
    // passes the null on without a report of its own.
    EXPECT_EQ("**Error: findRenderer(), renderer 4242 not found\n", host.printedText());
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(0u, errorsFrom("CRyLibExtKorvel"));
    host.clearPrinted();
    // Here the lookup already stops at the world, so the message names the world and not renderer
    // 1. The errors were not cleared, so the last check covers both lookups.
    EXPECT_EQ(nullptr, findPresentationInterface(worldId + 77, 1));
    EXPECT_EQ("**Error: findWorld(), world " + std::to_string(worldId + 77) + " not found\n", host.printedText());
    EXPECT_EQ(0u, errorsFrom("CRyLibExtKorvel"));
}
