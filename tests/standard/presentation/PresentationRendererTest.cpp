/*
 * Drives presentation renderers through the interface they hand out, with the fixture making each
 * one from a renderer id and a world id. Renderers share one store, so what one writes another of
 * the same world can read, while a renderer of a different world is refused. The tests follow
 * values from setter to getter, then the life of the store from the first renderer to the last,
 * and finally the making of a renderer while host calls fail one after another.
 */
#include "RendererFixture.h"

namespace {

TEST_F(RendererTest, ServesOnlyThePresentationInterface)
{
    CRyRendererPresentation* renderer = make(7, 1);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(2, renderer->getInterface(2)->interfaceType());
    // Cleared here so that the single error counted below can only come from the request for
    // interface 1.
    host.clearErrors();
    EXPECT_EQ(nullptr, renderer->getInterface(1));
    EXPECT_EQ(1u, host.errors().size());
    char name[32];
    renderer->debugNode()->copyName(sizeof name, name);
    EXPECT_STREQ("Renderer 7", name);
    EXPECT_EQ(3, renderer->subtype());
}

TEST_F(RendererTest, PresentationsAndStateBlocksAreSharedByTheRenderersOfOneWorld)
{
    IRyRendererInterfacePresentation* first = presentationOf(make(1, 1));
    IRyRendererInterfacePresentation* second = presentationOf(make(2, 1));
    // The third renderer belongs to world 2, and its failing calls further down use ids that are
    // valid in world 1.
    IRyRendererInterfacePresentation* elsewhere = presentationOf(make(3, 2));

    int p = 0;
    int block = 0;
    int material = 0;
    ASSERT_EQ(0, first->createPresentation(&p, "a.cpp", 1));
    ASSERT_EQ(0, first->createStateBlock(&block));
    ASSERT_EQ(0, first->createMaterial(&material, 0, 0));
    const std::uint32_t red = rgbaColor(255, 0, 0, 255);
    ASSERT_EQ(0, first->setMaterialColor(p, material, 0, &red));
    ASSERT_EQ(0, first->setState(block, 100, 4));

    std::uint32_t color = 0;
    int state = 0;
    EXPECT_EQ(0, second->getMaterialColor(p, material, 0, &color));
    EXPECT_EQ(red, color);
    EXPECT_EQ(0, second->getState(block, 100, &state));
    EXPECT_EQ(4, state);

    EXPECT_EQ(1, elsewhere->getMaterialColor(p, material, 0, &color));
    EXPECT_EQ(1, elsewhere->getState(block, 100, &state));
    // The variable still held 4 from the read before, so the 0 shows that a refused getState
    // resets its output.
    EXPECT_EQ(0, state);
    // The refusal must leave the presentation in place, because the next line deletes it through
    // the second renderer, which did not create it.
    EXPECT_EQ(1, elsewhere->deletePresentation(p));
    EXPECT_EQ(0, second->deletePresentation(p));
}

// Each property goes to its own place: a setter writing the wrong field, or
// a getter reading one, shows as a value that does not come back.
TEST_F(RendererTest, EverySetterComesBackThroughItsGetter)
{
    IRyRendererInterfacePresentation* renderer = presentationOf(make(1, 1));
    int p = 0;
    ASSERT_EQ(0, renderer->createPresentation(&p, "a.cpp", 1));
    typedef int (IRyRendererInterfacePresentation::*SetFlag)(int, int, int, std::uint8_t);
    typedef int (IRyRendererInterfacePresentation::*GetFlag)(int, int, int, std::uint8_t*);
    struct FlagCase {
        SetFlag set;
        GetFlag get;
        std::uint8_t defaultValue;
    };
    // The position in this table also serves as the material id below, and both loops run to a
    // fixed 11, so another row needs both bounds raised.
    const FlagCase flags[] = {
        {&IRyRendererInterfacePresentation::setMaterialDynamicClipping, &IRyRendererInterfacePresentation::getMaterialDynamicClipping, 1},
        {&IRyRendererInterfacePresentation::setMaterialForceVisibility, &IRyRendererInterfacePresentation::getMaterialForceVisibility, 1},
        {&IRyRendererInterfacePresentation::setMaterialDetailMaterial, &IRyRendererInterfacePresentation::getMaterialDetailMaterial, 0},
        {&IRyRendererInterfacePresentation::setMaterialEdgeLineLighting, &IRyRendererInterfacePresentation::getMaterialEdgeLineLighting, 1},
        {&IRyRendererInterfacePresentation::setMaterialEdgeLineFog, &IRyRendererInterfacePresentation::getMaterialEdgeLineFog, 0},
        {&IRyRendererInterfacePresentation::setMaterialEdgeLineFrontBuffer, &IRyRendererInterfacePresentation::getMaterialEdgeLineFrontBuffer, 0},
        {&IRyRendererInterfacePresentation::setMaterialEdgeLineForceDraw, &IRyRendererInterfacePresentation::getMaterialEdgeLineForceDraw, 0},
        {&IRyRendererInterfacePresentation::setMaterialLighting, &IRyRendererInterfacePresentation::getMaterialLighting, 1},
        {&IRyRendererInterfacePresentation::setMaterialFog, &IRyRendererInterfacePresentation::getMaterialFog, 0},
        {&IRyRendererInterfacePresentation::setMaterialFrontBuffer, &IRyRendererInterfacePresentation::getMaterialFrontBuffer, 0},
        {&IRyRendererInterfacePresentation::setMaterialDoubleSided, &IRyRendererInterfacePresentation::getMaterialDoubleSided, 0},
    };
    // Material m gets only flag m toggled; every other flag must keep its default.
    for (int m = 0; m < 11; ++m) {
        // The opposite of the default is written, 0 for dynamic clipping and 1 for fog, because
        // writing the default would prove nothing about the setter.
        const std::uint8_t toggled = flags[m].defaultValue ? 0 : 1;
        ASSERT_EQ(0, (renderer->*flags[m].set)(p, m, 0, toggled));
        for (int other = 0; other < 11; ++other) {
            // 9 is neither of the two flag values, so a getter that answers 0 without writing its
            // output is caught.
            std::uint8_t value = 9;
            ASSERT_EQ(0, (renderer->*flags[other].get)(p, m, 0, &value));
            // With m = 0, dynamic clipping must read 0 and the other ten flags their defaults. A
            // setter that hits a neighbouring flag fails twice, once for each of the two flags.
            EXPECT_EQ(other == m ? toggled : flags[other].defaultValue, value) << "set " << m << " read " << other;
        }
    }
    const std::uint32_t edge = rgbaColor(1, 2, 3, 4);
    // Material 20 lies outside the ids 0 to 10 used for the flags, so its pair starts from the
    // defaults.
    ASSERT_EQ(0, renderer->setMaterialEdgeLineColor(p, 20, 0, &edge));
    ASSERT_EQ(0, renderer->setMaterialShininess(p, 20, 0, 3));
    ASSERT_EQ(0, renderer->setMaterialLineWidth(p, 20, 0, 5));
    std::uint32_t color = 0;
    std::int32_t value = 0;
    EXPECT_EQ(0, renderer->getMaterialEdgeLineColor(p, 20, 0, &color));
    EXPECT_EQ(edge, color);
    // The variable holds the edge line color at this point; getting white back shows that the two
    // colors are separate fields and that an unset one reads as its default.
    EXPECT_EQ(0, renderer->getMaterialColor(p, 20, 0, &color));
    EXPECT_EQ(rgbaColor(255, 255, 255, 255), color);
    EXPECT_EQ(0, renderer->getMaterialShininess(p, 20, 0, &value));
    EXPECT_EQ(3, value);
    EXPECT_EQ(0, renderer->getMaterialLineWidth(p, 20, 0, &value));
    EXPECT_EQ(5, value);
    // The texture was not set on this pair, so its default 0 must replace the 5 left over from the
    // line width.
    EXPECT_EQ(0, renderer->getMaterialTexture(p, 20, 0, &value));
    EXPECT_EQ(0, value);
}

TEST_F(RendererTest, UnsupportedAndRefusedOperations)
{
    IRyRendererInterfacePresentation* renderer = presentationOf(make(1, 1));
    int p = 0;
    int block = 0;
    ASSERT_EQ(0, renderer->createPresentation(&p, "a.cpp", 1));
    ASSERT_EQ(0, renderer->createStateBlock(&block));
    // The block exists, and deleting it is refused all the same.
    EXPECT_EQ(1, renderer->deleteStateBlock(block));
    EXPECT_EQ(0, renderer->reservedSlot4(1, 2));
    EXPECT_EQ(1, renderer->setMaterialTexture(p, 1, 0, 0)) << "no world, and resource 0 names nothing";
    std::uint32_t color = 0;
    // This is the pair the refused texture write named, so the failure here also shows that the
    // write left no pair behind.
    EXPECT_EQ(1, renderer->getMaterialColor(p, 1, 0, &color)) << "never set";
    EXPECT_EQ(1, renderer->setMaterialColor(p, 1, 0, nullptr));
}

TEST_F(RendererTest, TheStoreLivesFromTheFirstRendererToTheLast)
{
    CRyRendererPresentation* first = make(1, 1);
    CRyRendererPresentation* second = make(2, 1);
    const std::size_t storeTables = host.liveTables();
    EXPECT_LT(0u, storeTables);
    int p = 0;
    ASSERT_EQ(0, presentationOf(first)->createPresentation(&p, "layer.cpp", 88));
    // The presentation was created through this renderer but belongs to the shared store, so it
    // outlives it and is still there to be reported at the end.
    destroy(first);
    int state = 0;
    EXPECT_EQ(1, presentationOf(second)->setState(0, 1, 5)) << "block 0 never exists";
    EXPECT_EQ(1, presentationOf(second)->getState(0, 1, &state));

    host.clearPrinted();
    // The last renderer takes the store with it, and closing reports the presentation left over
    // with the file and line passed at its creation.
    destroy(second);
    EXPECT_EQ("**Error: presentationID " + std::to_string(p) + " still exists, created at layer.cpp(88)\n",
              host.printedText());
    EXPECT_EQ(0u, host.liveTables());
}

TEST_F(RendererTest, CreationSurvivesEveryHostFailure)
{
    for (int kind = 0; kind < 2; ++kind) {
        // Each round lets one later call fail, until a round ends before its failing call comes
        // up. If creation needed five calls, rounds 1 to 5 would fail one each and round 6 would
        // run clean and end the walk.
        for (long nth = 1;; ++nth) {
            const long allocations = host.allocationCalls();
            const long tableCalls = host.tableCalls();
            if (kind == 0) {
                host.failTableCall(nth);
            } else {
                host.failAllocation(nth);
            }
            CRyRendererPresentation* renderer = make(1, 1);
            // Worked out before the renderer is destroyed, so that calls made by the destruction
            // are not counted as part of the creation.
            const bool reached = kind == 0 ? host.tableCalls() - tableCalls >= nth
                                           : host.allocationCalls() - allocations >= nth;
            host.clearAllocationFailures();
            host.clearTableFailures();
            if (renderer == nullptr) {
                EXPECT_EQ(0, CRyRendererPresentation::liveCount());
                EXPECT_EQ(0u, host.liveTables()) << "kind " << kind << " call " << nth;
                EXPECT_EQ(0u, host.liveBlockCount()) << "kind " << kind << " call " << nth;
            } else {
                // A renderer may come back even though a call failed; it is then destroyed so that
                // the next round again starts without a store.
                destroy(renderer);
            }
            if (!reached) {
                EXPECT_NE(nullptr, renderer);
                break;
            }
        }
    }
}

} // namespace
