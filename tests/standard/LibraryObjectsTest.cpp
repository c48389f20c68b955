// The presentation renderer, its context and the resource manager as the
// host reaches them: through the library and a world.
#include "BRyDataset.h"
#include "BRyRenderer.h"
#include "BRyRendererContext.h"
#include "BRyResourceManager.h"
#include "CRyDebugNode.h"
#include "IRyRendererContextInterfaceMaterialDefs.h"
#include "IRyRendererContextInterfacePresentation.h"
#include "IRyRendererInterfacePresentation.h"
#include "IRyResourceManagerExternalManagement.h"
#include "IRyResourceTexture.h"
#include "core/CRyWorld.h"
#include "tests/core/QvetLibraryFixture.h"

#include <cstring>
#include <string>

namespace {

// A dataset whose two draw calls do nothing and return 0. The texture test needs items with an
// item id and a material id to ask flags for, and neither call has to produce anything there.
class Item : public BRyDataset {
public:
    Item(int itemId, int materialId) : BRyDataset(itemId, materialId) {}
    int drawEdges(IRyRenderingInterfaceStd3d*, int, int) override { return 0; }
    int draw(IRyRenderingInterfaceStd3d*) override { return 0; }
};

// The helpers here reach an object in three steps: the world creates it and hands out an id, the
// id finds the object, and its numbered interface is cast to the type the test calls.
class LibraryObjectsTest : public QvetLibraryTest {
protected:
    // The base class sets up first because the world is created through its library. A failed
    // assertion here ends the setup, and the test body is then not run.
    void SetUp() override
    {
        host.setEcho(false);
        QvetLibraryTest::SetUp();
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
    }

    // Returns null if creation, lookup or the cast yields nothing. The world is a parameter
    // because one test compares renderers of two worlds; the id stays with the caller, who needs
    // it to delete the renderer.
    IRyRendererInterfacePresentation* makeRenderer(CRyWorld* in, int* id)
    {
        if (in->createRenderer(3, id) != 0) {
            return nullptr;
        }
        BRyRenderer* renderer = in->findRenderer(*id);
        return renderer != nullptr
            ? IRyRendererInterfacePresentation::cast(host.services(), renderer->getInterface(2)) : nullptr;
    }

    // Works as makeRenderer does, but always in the fixture's own world. Deleting goes by the id
    // written here, not by the returned interface.
    IRyResourceManagerExternalManagement* makeManager(int* id)
    {
        if (world->createResourceManager(1, id, __FILE__, __LINE__) != 0) {
            return nullptr;
        }
        BRyResourceManager* manager = world->findResourceManager(*id);
        return manager != nullptr
            ? IRyResourceManagerExternalManagement::cast(host.services(), manager->getInterface(2)) : nullptr;
    }

    static std::string nameOf(CRyDebugNode* node)
    {
        char name[128];
        node->copyName(sizeof name, name);
        return name;
    }

    // Looks at direct children only and compares whole names, so "Renderer 1" is not found by way
    // of "Renderer 12", nor is a node that hangs deeper in the tree.
    bool worldHasChild(const std::string& name)
    {
        for (int i = 0; i < world->debugNode()->childCount(); ++i) {
            if (nameOf(world->debugNode()->child(i)) == name) {
                return true;
            }
        }
        return false;
    }

    CRyWorld* world = nullptr;
    int worldId = 0;
};

TEST_F(LibraryObjectsTest, OnlySubtypeThreeMakesAPresentationRendererAndItsNodesHangUnderTheWorld)
{
    int id = 0;
    // No extension makes a renderer of subtype 4, and the world answers 2, the same answer the
    // host failure test below expects when a create is cut short.
    EXPECT_EQ(2, world->createRenderer(4, &id));
    IRyRendererInterfacePresentation* renderer = makeRenderer(world, &id);
    ASSERT_NE(nullptr, renderer);
    EXPECT_TRUE(worldHasChild("Renderer " + std::to_string(id)));

    int p = 0;
    ASSERT_EQ(0, renderer->createPresentation(&p, "layer.cpp", 9));
    // The presentation's node is sought beside the renderer's, as a child of the world, not
    // beneath the renderer that created it.
    EXPECT_TRUE(worldHasChild("PresentationID " + std::to_string(p)));
    ASSERT_EQ(0, renderer->deletePresentation(p));
    // The node must go with the presentation itself, while the renderer is still alive.
    EXPECT_FALSE(worldHasChild("PresentationID " + std::to_string(p)));
    EXPECT_EQ(0, world->deleteRenderer(id));
}

TEST_F(LibraryObjectsTest, StateBlocksAreSharedWithinAWorldOnly)
{
    int otherWorldId = 0;
    CRyWorld* other = library->createWorld(&otherWorldId, __FILE__, __LINE__);
    ASSERT_NE(nullptr, other);
    int a = 0;
    int b = 0;
    int c = 0;
    IRyRendererInterfacePresentation* first = makeRenderer(world, &a);
    IRyRendererInterfacePresentation* second = makeRenderer(world, &b);
    IRyRendererInterfacePresentation* elsewhere = makeRenderer(other, &c);
    ASSERT_TRUE(first && second && elsewhere);

    int block = 0;
    int state = 0;
    ASSERT_EQ(0, first->createStateBlock(&block));
    ASSERT_EQ(0, first->setState(block, 8, 3));
    // The block was made and set through the first renderer, yet the second reads the same 3: the
    // state belongs to something the two share in their world.
    EXPECT_EQ(0, second->getState(block, 8, &state));
    EXPECT_EQ(3, state);
    // The same block number means nothing in the other world, so both reading and writing it there
    // answer 1.
    EXPECT_EQ(1, elsewhere->getState(block, 8, &state));
    EXPECT_EQ(1, elsewhere->setState(block, 8, 3));

    EXPECT_EQ(0, world->deleteRenderer(a));
    EXPECT_EQ(0, world->deleteRenderer(b));
    // The third renderer has to be deleted through its own world, and before that world is
    // deleted. The extra world's id is known to this test alone.
    EXPECT_EQ(0, other->deleteRenderer(c));
    EXPECT_EQ(0, library->deleteWorld(otherWorldId));
}

TEST_F(LibraryObjectsTest, ATextureWithAlphaMakesItsMaterialTransparent)
{
    int managerId = 0;
    IRyResourceManagerExternalManagement* manager = makeManager(&managerId);
    ASSERT_NE(nullptr, manager);
    // Sixteen bytes are enough for 2 by 2 pixels at four bytes each. Both textures use the same
    // array, so the material flags below can differ only through the first argument of
    // createDataResource, 3 or 2.
    const std::uint8_t pixels[16] = {};
    std::int32_t rgba = 0;
    std::int32_t rgb = 0;
    ASSERT_EQ(0, manager->createDataResource(3, 2, 2, pixels, &rgba));
    ASSERT_EQ(0, manager->createDataResource(2, 2, 2, pixels, &rgb));
    EXPECT_NE(rgba, rgb);
    // The manager made the resource, but it is looked up in the world by its id alone.
    BRyResource* found = world->findResource(rgba);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(1, found->interfaceType());

    int rendererId = 0;
    IRyRendererInterfacePresentation* renderer = makeRenderer(world, &rendererId);
    ASSERT_NE(nullptr, renderer);
    int p = 0;
    ASSERT_EQ(0, renderer->createPresentation(&p, "layer.cpp", 1));
    ASSERT_EQ(0, renderer->setMaterialTexture(p, 1, 0, rgba));
    ASSERT_EQ(0, renderer->setMaterialTexture(p, 2, 0, rgb));
    // Neither 0 nor an id without a resource is accepted as a texture; both answer 1.
    EXPECT_EQ(1, renderer->setMaterialTexture(p, 3, 0, 0));
    EXPECT_EQ(1, renderer->setMaterialTexture(p, 3, 0, 999999));
    std::int32_t texture = 0;
    EXPECT_EQ(0, renderer->getMaterialTexture(p, 1, 0, &texture));
    EXPECT_EQ(rgba, texture);

    int contextId = 0;
    ASSERT_EQ(0, world->createRendererContext(rendererId, &contextId));
    BRyRendererContext* context = world->findRendererContext(rendererId, contextId);
    ASSERT_NE(nullptr, context);
    // One context gives two interfaces: number 1 binds a presentation and answers flags for an
    // item, number 2 hands out material definitions. The later checks ask both about the same
    // item.
    auto* binding = IRyRendererContextInterfacePresentation::cast(host.services(), context->getInterface(1));
    auto* materials = IRyRendererContextInterfaceMaterialDefs::cast(host.services(), context->getInterface(2));
    ASSERT_TRUE(binding && materials);
    // The textures were set on the presentation, while the queries below name just items and
    // materials. Without this binding the context would have no presentation to take the materials
    // from.
    ASSERT_EQ(0, binding->bind(1, p, 0));

    std::uint8_t flags[5];
    // The second constructor argument ties each item to a material that was given a texture above:
    // item 50 to material 1 with alpha, item 51 to material 2 without.
    const Item withAlpha(50, 1);
    const Item withoutAlpha(51, 2);
    ASSERT_EQ(0, binding->materialFlags(&withAlpha, &flags[0], &flags[1], &flags[2], &flags[3], &flags[4]));
    EXPECT_EQ(1, flags[0]);
    ASSERT_EQ(0, binding->materialFlags(&withoutAlpha, &flags[0], &flags[1], &flags[2], &flags[3], &flags[4]));
    EXPECT_EQ(0, flags[0]);

    int reference = 0;
    materialdef_t definition;
    // The second interface goes in two steps, from item 50 and material 1 to a reference, and from
    // that reference to the definition. It must agree with the first interface: same texture,
    // alpha flag 1.
    ASSERT_EQ(0, materials->materialForItem(50, 1, &reference));
    ASSERT_EQ(0, materials->materialDef(reference, &definition));
    EXPECT_EQ(rgba, definition.texture);
    EXPECT_EQ(1, definition.flags[RY_MATERIAL_TEXTURE_ALPHA]);

    // Users go before what they use: the context and presentation before their renderer, and the
    // manager last, since the materials refer to its textures.
    EXPECT_EQ(0, world->deleteRendererContext(rendererId, contextId));
    EXPECT_EQ(0, renderer->deletePresentation(p));
    EXPECT_EQ(0, world->deleteRenderer(rendererId));
    EXPECT_EQ(0, world->deleteResourceManager(managerId));
    EXPECT_EQ(nullptr, world->findResource(rgba)) << "the resource went with its manager";
}

TEST_F(LibraryObjectsTest, ShutDownReportsPresentationsLeftBehindAndFreesEverything)
{
    int rendererId = 0;
    IRyRendererInterfacePresentation* renderer = makeRenderer(world, &rendererId);
    ASSERT_NE(nullptr, renderer);
    int p = 0;
    // Nothing made in this test is deleted by it. The file name and line given here are what the
    // shutdown report must repeat.
    ASSERT_EQ(0, renderer->createPresentation(&p, "symbols.cpp", 21));
    int managerId = 0;
    IRyResourceManagerExternalManagement* manager = makeManager(&managerId);
    ASSERT_NE(nullptr, manager);
    const std::uint8_t pixels[4] = {};
    std::int32_t texture = 0;
    ASSERT_EQ(0, manager->createDataResource(3, 1, 1, pixels, &texture));
    // Drops earlier output, so that the text searched below can come only from the shutdown.
    host.clearPrinted();
    shutdown();
    // If p were 5, the line sought would read "**Error: presentationID 5 still exists, created at
    // symbols.cpp(21)".
    EXPECT_NE(std::string::npos, host.printedText().find("**Error: presentationID " + std::to_string(p) +
                                                         " still exists, created at symbols.cpp(21)\n"));
    EXPECT_EQ(0u, host.liveTables());
}

// Every allocation and every table call of the create paths fails in turn:
// the world answers 2, and nothing is left behind.
TEST_F(LibraryObjectsTest, CreatePathsThroughTheWorldSurviveEveryHostFailure)
{
    int rendererId = 0;
    ASSERT_NE(nullptr, makeRenderer(world, &rendererId)); // the store stays open throughout
    // Kind 0 fails allocations and kind 1 fails table calls; each is tried on the three create
    // paths, which gives six sweeps.
    for (int kind = 0; kind < 2; ++kind) {
        for (int path = 0; path < 3; ++path) {
            // The loop has no upper bound because the number of host calls is not known
            // beforehand. If a create makes four allocations, rounds 1 to 4 fail one each, and
            // round 5 is not reached, must succeed and ends the sweep.
            for (long nth = 1;; ++nth) {
                const std::size_t blocksBefore = host.liveBlockCount();
                const std::size_t tablesBefore = host.liveTables();
                const long before = kind == 0 ? host.allocationCalls() : host.tableCalls();
                if (kind == 0) {
                    host.failAllocation(nth);
                } else {
                    host.failTableCall(nth);
                }
                int id = 0;
                int answer = 0;
                switch (path) {
                case 0: answer = world->createRenderer(3, &id); break;
                case 1: answer = world->createRendererContext(rendererId, &id); break;
                default: answer = world->createResourceManager(1, &id, __FILE__, __LINE__); break;
                }
                // This has to be worked out before the deletes below, which may call the host as
                // well. With 100 calls before and nth 3, a count of 103 means the failure was hit,
                // 102 that it was not.
                const bool reached = (kind == 0 ? host.allocationCalls() : host.tableCalls()) - before >= nth;
                // A failure that was armed but not reached would otherwise strike in the delete or
                // in the next round.
                host.clearAllocationFailures();
                host.clearTableFailures();
                // A create may succeed even though a host call failed. The object is then deleted
                // like any other, so the counts below hold for both outcomes.
                if (answer == 0) {
                    switch (path) {
                    case 0: EXPECT_EQ(0, world->deleteRenderer(id)); break;
                    case 1: EXPECT_EQ(0, world->deleteRendererContext(rendererId, id)); break;
                    default: EXPECT_EQ(0, world->deleteResourceManager(id)); break;
                    }
                } else {
                    EXPECT_EQ(2, answer);
                }
                EXPECT_EQ(blocksBefore, host.liveBlockCount()) << "kind " << kind << " path " << path << " call " << nth;
                EXPECT_EQ(tablesBefore, host.liveTables()) << "kind " << kind << " path " << path << " call " << nth;
                if (!reached) {
                    // Without a failure in its way the create has no excuse. The break leaves just
                    // the nth loop, and the next path begins again at 1.
                    EXPECT_EQ(0, answer);
                    break;
                }
            }
        }
    }
    // This renderer is the parent for path 1, so it can go only after the sweeps.
    EXPECT_EQ(0, world->deleteRenderer(rendererId));
}

} // namespace
