/*
 * Checks how a renderer context turns an item and a material ID into a material definition and
 * drawing flags. The fixture fills a presentation and a state block through the renderer's
 * interface, then makes the context and casts its two interfaces. Tests bind through one interface
 * and look up through the other, so both work on the binding the context holds. A lookup finds the
 * item's state first, then the pair of material and state in the bound presentation. The context
 * lives inside the renderer's lifetime: made after it and deleted before it.
 */
#include "standard/presentation/CRyRendererContextPresentation.h"

#include "BRyDataset.h"
#include "RendererFixture.h"

namespace {

// The smallest concrete dataset. It hands its two ids to the base class, and both draw calls
// answer 0 without touching the interface, so a test can pass null-free items to the flag lookup
// without a real drawing.
class Item : public BRyDataset {
public:
    Item(int itemId, int materialId) : BRyDataset(itemId, materialId) {}
    int drawEdges(IRyRenderingInterfaceStd3d*, int, int) override { return 0; }
    int draw(IRyRenderingInterfaceStd3d*) override { return 0; }
};

// A context of a renderer in world 1 with one presentation in which
// material 5 is red in state 0, and a state block giving item 100 state 5.
class RendererContextTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        renderer = make(1, 1);
        ASSERT_NE(nullptr, renderer);
        presentation = presentationOf(renderer);
        ASSERT_EQ(0, presentation->createPresentation(&p, "layer.cpp", 3));
        ASSERT_EQ(0, presentation->setMaterialColor(p, 5, 0, &red));
        ASSERT_EQ(0, presentation->createStateBlock(&block));
        ASSERT_EQ(0, presentation->setState(block, 100, 5));
        context = ryPlacementNew<CRyRendererContextPresentation>(host.services(), 0, __FILE__, __LINE__, renderer,
                                                                 40, 1, 1);
        ASSERT_NE(nullptr, context);
        binding = IRyRendererContextInterfacePresentation::cast(host.services(), context->getInterface(1));
        materials = IRyRendererContextInterfaceMaterialDefs::cast(host.services(), context->getInterface(2));
        ASSERT_NE(nullptr, binding);
        ASSERT_NE(nullptr, materials);
        // Output of the set-up is dropped here because the tests compare the whole printed text
        // and exact error counts.
        host.clearPrinted();
        host.clearErrors();
    }

    void TearDown() override
    {
        // The context goes first, while its renderer still exists. The base TearDown then deletes
        // the renderers and expects no live tables or blocks, so a context left until later would
        // fail that check.
        ryPlacementDelete(host.services(), context, 0, __FILE__, __LINE__);
        presentation->deletePresentation(p);
        RendererTest::TearDown();
    }

    const std::uint32_t red = rgbaColor(255, 0, 0, 255);
    // Owned by the list in the base fixture, which deletes it; a second delete here would free it
    // twice.
    CRyRendererPresentation* renderer = nullptr;
    IRyRendererInterfacePresentation* presentation = nullptr;
    CRyRendererContextPresentation* context = nullptr;
    IRyRendererContextInterfacePresentation* binding = nullptr;
    IRyRendererContextInterfaceMaterialDefs* materials = nullptr;
    int p = 0;
    int block = 0;
};

TEST_F(RendererContextTest, HeadAndInterfaces)
{
    EXPECT_EQ(3, context->kind());
    EXPECT_EQ(40, context->id());
    EXPECT_EQ(1, context->parentId());
    char name[40];
    context->debugNode()->copyName(sizeof name, name);
    EXPECT_STREQ("RendererContext 40", name);
    EXPECT_EQ(nullptr, context->getInterface(3));
    EXPECT_EQ(1u, host.errors().size());
    // Handing the one interface for the other is caught by the casts.
    host.clearErrors();
    EXPECT_EQ(nullptr, IRyRendererContextInterfaceMaterialDefs::cast(host.services(), context->getInterface(1)));
    EXPECT_EQ(1u, host.errors().size());
}

TEST_F(RendererContextTest, WithoutAStateBlockEveryItemIsInStateZero)
{
    // State block 0 means none, so the entry that puts item 100 in state 5 is not consulted. The
    // lookup uses material 5 in state 0, which is red.
    ASSERT_EQ(0, binding->bind(9, p, 0));
    int reference = -1;
    ASSERT_EQ(0, materials->materialForItem(100, 5, &reference));
    materialdef_t definition;
    ASSERT_EQ(0, materials->materialDef(reference, &definition));
    EXPECT_EQ(255, definition.color[0]);
    EXPECT_EQ(0, definition.color[1]);
    EXPECT_EQ(9, context->layerId());
}

TEST_F(RendererContextTest, AStateWithoutItsPairGivesNoMaterial)
{
    // With the block bound, item 100 asks for material 5 in state 5, but the presentation defines
    // only state 0. The lookup answers 1 and leaves the reference at -1.
    ASSERT_EQ(0, binding->bind(9, p, block));
    int reference = -1;
    EXPECT_EQ(1, materials->materialForItem(100, 5, &reference)) << "item 100 is in state 5";
    EXPECT_EQ(-1, reference);
    EXPECT_EQ("**Error; state 5 not defined for materialID 5\n", host.printedText());
    EXPECT_EQ(0, materials->materialForItem(101, 5, &reference)) << "item 101 has no entry: state 0";
}

TEST_F(RendererContextTest, DefinitionZeroIsTheWorldsDefault)
{
    materialdef_t definition;
    // The 0xCC fill makes any of the 32 compared bytes that the call leaves unwritten show up as a
    // mismatch.
    std::memset(&definition, 0xCC, sizeof definition);
    ASSERT_EQ(0, materials->materialDef(0, &definition));
    const std::uint8_t expected[32] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 1, 0, 0, 0,
                                       1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, &definition, sizeof expected));
    EXPECT_EQ(1, materials->materialDef(77, &definition));
}

TEST_F(RendererContextTest, BindingRefusesAMissingPresentationAndLaterBindsReplaceEarlierOnes)
{
    // Nothing is bound yet, so the call must fail before it would write through the null result
    // pointer.
    EXPECT_EQ(1, materials->materialForItem(1, 5, nullptr));
    EXPECT_EQ("Invalid presentation\n", host.printedText());
    host.clearPrinted();

    EXPECT_EQ(1, binding->bind(9, 4711, 0));
    EXPECT_EQ("**Error: setting material failed, no such presentation 4711\n", host.printedText());

    int q = 0;
    const std::uint32_t blue = rgbaColor(0, 0, 255, 255);
    ASSERT_EQ(0, presentation->createPresentation(&q, "layer.cpp", 4));
    ASSERT_EQ(0, presentation->setMaterialColor(q, 5, 0, &blue));
    ASSERT_EQ(0, binding->bind(9, p, 0));
    // Material 5 is red in p and blue in q, so a blue byte of 255 proves that the second binding
    // is the one in force.
    ASSERT_EQ(0, binding->bind(9, q, 0));
    int reference = -1;
    materialdef_t definition;
    ASSERT_EQ(0, materials->materialForItem(1, 5, &reference));
    ASSERT_EQ(0, materials->materialDef(reference, &definition));
    EXPECT_EQ(255, definition.color[2]);
    EXPECT_EQ(0, binding->unbind());
    EXPECT_EQ(0, materials->materialForItem(1, 5, &reference)) << "unbind keeps the binding";
    // TearDown deletes only p, so q is deleted here.
    ASSERT_EQ(0, presentation->deletePresentation(q));
}

TEST_F(RendererContextTest, MaterialFlagsFollowAlphaAndTheBufferFlags)
{
    // Alpha 254 is the highest value below opaque, so it pins the limit: only 255 counts as
    // opaque.
    const std::uint32_t seeThrough = rgbaColor(255, 0, 0, 254);
    const std::uint32_t seeThroughEdge = rgbaColor(0, 0, 0, 10);
    ASSERT_EQ(0, presentation->setMaterialColor(p, 6, 0, &seeThrough));
    ASSERT_EQ(0, presentation->setMaterialFrontBuffer(p, 6, 0, 1));
    ASSERT_EQ(0, presentation->setMaterialEdgeLineColor(p, 7, 0, &seeThroughEdge));
    ASSERT_EQ(0, presentation->setMaterialEdgeLineForceDraw(p, 7, 0, 1));
    ASSERT_EQ(0, presentation->setMaterialEdgeLineFrontBuffer(p, 7, 0, 1));
    ASSERT_EQ(0, binding->bind(9, p, block));

    struct Case {
        int item;
        int material;
        std::uint8_t expected[5];
    };
    // Material 6 sets the first two flags through its alpha and front buffer, and material 7 sets
    // the last three through its edge settings. The last row still answers 0 with cleared flags,
    // whereas materialForItem answers 1 for an undefined state.
    const Case cases[] = {
        {1, 5, {0, 0, 0, 0, 0}},
        {1, 6, {1, 1, 0, 0, 0}},
        {1, 7, {0, 0, 1, 1, 1}},
        {100, 6, {0, 0, 0, 0, 0}}, // state 5 has no pair: drawn as the defaults
    };
    for (const Case& test : cases) {
        const Item item(test.item, test.material);
        // The start value 9 is neither 0 nor 1, so a flag that is not written fails the
        // comparison.
        std::uint8_t flags[5] = {9, 9, 9, 9, 9};
        ASSERT_EQ(0, binding->materialFlags(&item, &flags[0], &flags[1], &flags[2], &flags[3], &flags[4]));
        EXPECT_EQ(0, std::memcmp(test.expected, flags, 5)) << "item " << test.item << " material " << test.material;
    }
}

} // namespace
