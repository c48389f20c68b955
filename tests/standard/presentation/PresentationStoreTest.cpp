/*
 * Exercises the presentation store directly, below the renderer interface. A material and a state
 * form a pair within a presentation, and a pair points to a definition that is pooled per world
 * and counted by its users; many tests therefore follow definition ids and reference counts
 * through a series of writes. Others cover debug nodes, state blocks, and the messages printed for
 * bad ids or leftovers. The last two let host calls fail one at a time and compare the store with
 * its condition before the call.
 */
#include "PresentationStoreFixture.h"

#include "BRyDebugAttribute.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::uint32_t RED = rgba(255, 0, 0, 255);
const std::uint32_t BLUE = rgba(0, 0, 255, 255);
const std::uint32_t WHITE = rgba(255, 255, 255, 255);

TEST_F(PresentationStoreTest, DefaultPropertiesStayOnDefinitionZero)
{
    const int p = presentation();
    // White is already the default color, so the written properties equal definition 0 and no new
    // definition is made.
    ASSERT_EQ(0, setColor(WORLD, p, 7, 0, WHITE));
    EXPECT_EQ(0, definitionOf(WORLD, p, 7, 0));

    materialdef_t definition;
    // The filling keeps a field that copyDefinition leaves unwritten from passing as a correct 0.
    std::memset(&definition, 0xCC, sizeof definition);
    ASSERT_EQ(0, store.copyDefinition(WORLD, 0, &definition));
    EXPECT_EQ(WHITE, rgba(definition.color[0], definition.color[1], definition.color[2], definition.color[3]));
    EXPECT_EQ(rgba(0, 0, 0, 255), rgba(definition.edgeLineColor[0], definition.edgeLineColor[1],
                                       definition.edgeLineColor[2], definition.edgeLineColor[3]));
    EXPECT_EQ(0, definition.shininess);
    EXPECT_EQ(1, definition.lineWidth);
    // Flags 0, 4, 8 and 9 are on by default, the same four that the renderer test lists with a
    // default of 1.
    const std::uint8_t flags[RY_MATERIAL_FLAG_COUNT] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(0, std::memcmp(flags, definition.flags, sizeof flags));
    EXPECT_EQ(0, definition.texture);
}

TEST_F(PresentationStoreTest, EqualPropertiesShareOneDefinitionAndAChangeSplitsThem)
{
    const int p = presentation();
    ASSERT_EQ(0, setColor(WORLD, p, 1, 0, RED));
    // Definition 0 holds the defaults, so the first differing set of properties gets id 1.
    EXPECT_EQ(1, definitionOf(WORLD, p, 1, 0));
    EXPECT_EQ(1, store.definitionReferences(WORLD, 1));

    // Another pair, also in another presentation of the same world.
    const int q = presentation();
    // Presentation, material and state all differ from the first pair; only the world and the
    // properties decide whether a definition is shared, and its count rises to 2.
    ASSERT_EQ(0, setColor(WORLD, q, 2, 3, RED));
    EXPECT_EQ(1, definitionOf(WORLD, q, 2, 3));
    EXPECT_EQ(2, store.definitionReferences(WORLD, 1));

    ASSERT_EQ(0, setColor(WORLD, q, 2, 3, BLUE));
    EXPECT_EQ(2, definitionOf(WORLD, q, 2, 3));
    // The pair that turned blue gives up its reference to red, which falls from 2 to 1, while the
    // first pair is untouched.
    EXPECT_EQ(1, store.definitionReferences(WORLD, 1));
    EXPECT_EQ(1, store.definitionReferences(WORLD, 2));

    // Back to white: the blue definition has no user left and goes.
    ASSERT_EQ(0, setColor(WORLD, q, 2, 3, WHITE));
    EXPECT_EQ(0, definitionOf(WORLD, q, 2, 3));
    // -1 means that there is no such definition, as opposed to one with a count.
    EXPECT_EQ(-1, store.definitionReferences(WORLD, 2));
}

TEST_F(PresentationStoreTest, RewritingTheOnlyUserOfADefinitionMovesItToAFreshId)
{
    const int p = presentation();
    ASSERT_EQ(0, setColor(WORLD, p, 1, 0, RED));
    // The same color is written again, yet the pair ends on definition 2 and definition 1 is gone.
    // A definition id must therefore not be kept across a write, even one that changes nothing.
    ASSERT_EQ(0, setColor(WORLD, p, 1, 0, RED));
    EXPECT_EQ(2, definitionOf(WORLD, p, 1, 0));
    EXPECT_EQ(-1, store.definitionReferences(WORLD, 1));
    EXPECT_EQ(1, store.definitionReferences(WORLD, 2));
}

TEST_F(PresentationStoreTest, WorldsPoolTheirDefinitionsApart)
{
    const int p = presentation(WORLD);
    const int q = presentation(OTHER_WORLD);
    ASSERT_EQ(0, setColor(WORLD, p, 1, 0, RED));
    ASSERT_EQ(0, setColor(OTHER_WORLD, q, 1, 0, RED));
    // Both worlds reach id 1 with a count of 1: the same red is neither shared nor numbered across
    // worlds.
    EXPECT_EQ(1, store.definitionReferences(WORLD, 1));
    EXPECT_EQ(1, store.definitionReferences(OTHER_WORLD, 1));

    // A presentation is invisible from another world.
    EXPECT_EQ(1, setColor(OTHER_WORLD, p, 1, 0, BLUE));
    materialrecord_t record;
    // Reading through the right world shows that the refused blue write did not reach the pair.
    ASSERT_EQ(0, store.readPair(WORLD, p, 1, 0, &record));
    EXPECT_EQ(RED, rgba(record.properties.color[0], record.properties.color[1], record.properties.color[2],
                        record.properties.color[3]));
}

TEST_F(PresentationStoreTest, PairsThatWereNeverSetCannotBeRead)
{
    const int p = presentation();
    // Cleared first, so that a reported error can only stem from the read that follows.
    host.clearErrors();
    materialrecord_t record;
    EXPECT_EQ(1, store.readPair(WORLD, p, 4, 0, &record));
    EXPECT_FALSE(host.errors().empty());

    ASSERT_EQ(0, setColor(WORLD, p, 4, 0, RED));
    EXPECT_EQ(1, store.readPair(WORLD, p, 4, 1, &record)) << "states are pairs of their own";
}

TEST_F(PresentationStoreTest, WritesToAMissingPresentationStoreNothing)
{
    host.clearPrinted();
    EXPECT_EQ(1, setColor(WORLD, 999, 1, 0, RED));
    EXPECT_NE(std::string::npos, host.printedText().find("**Error: setting material failed, no such presentation 999\n"));
    // The write failed before a definition for red was made, so no unused one stays in the pool.
    EXPECT_EQ(-1, store.definitionReferences(WORLD, 1));
}

TEST_F(PresentationStoreTest, PresentationsAndPairsHaveDebugNodesUnderTheirWorld)
{
    const int p = presentation();
    ASSERT_EQ(0, setColor(WORLD, p, 5, 2, RED));
    CRyDebugNode* world = worlds[WORLD].get();
    ASSERT_EQ(1, world->childCount());
    // The tree has three levels: world, presentation, and one node for each pair that was set.
    CRyDebugNode* node = world->child(0);
    EXPECT_EQ("PresentationID " + std::to_string(p), nodeName(node));
    ASSERT_EQ(1, node->attributeCount());
    const BRyDebugAttribute* location = node->attribute(0);
    EXPECT_STREQ("location", location->name());
    // The cast relies on the location being held as a read-only string attribute; its text joins
    // the file and line given to createPresentation.
    EXPECT_STREQ("layer.cpp(12)", static_cast<const CRyDebugAttributeStringReadOnly*>(location)->value());
    ASSERT_EQ(1, node->childCount());
    EXPECT_EQ("materialID 5 stateID 2", nodeName(node->child(0)));

    // Deleting the presentation takes the node of its pair along. The store is still open and the
    // world nodes still exist, so the block count of zero also says that these hold no host
    // blocks.
    ASSERT_EQ(0, store.deletePresentation(WORLD, p));
    EXPECT_EQ(0, world->childCount());
    EXPECT_EQ(0u, host.liveBlockCount());
}

TEST_F(PresentationStoreTest, DeletingAnUnknownPresentationIsReported)
{
    host.clearPrinted();
    EXPECT_EQ(1, store.deletePresentation(WORLD, 4711));
    EXPECT_EQ("**Error; invalid presentation for deletePresentation 4711\n", host.printedText());
    const int p = presentation(OTHER_WORLD);
    // The presentation exists, but in the other world, so the delete is refused and must leave it
    // there for the next line.
    EXPECT_EQ(1, store.deletePresentation(WORLD, p));
    EXPECT_EQ(0, store.deletePresentation(OTHER_WORLD, p));
}

TEST_F(PresentationStoreTest, ClosingReportsEveryPresentationLeftWithItsCreator)
{
    int first = 0;
    int second = 0;
    ASSERT_EQ(0, store.createPresentation(WORLD, &first, "pipes.cpp", 40));
    ASSERT_EQ(0, store.createPresentation(OTHER_WORLD, &second, "bolts.cpp", 7));
    ASSERT_EQ(0, setColor(WORLD, first, 1, 0, RED));
    host.clearPrinted();
    store.close();
    // One line each, in the order of the store's scan.
    std::vector<std::string> printed = host.printed();
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ((std::vector<std::string>{
                  "**Error: presentationID " + std::to_string(first) + " still exists, created at pipes.cpp(40)\n",
                  "**Error: presentationID " + std::to_string(second) + " still exists, created at bolts.cpp(7)\n"}),
              printed);
    // The world nodes outlive the store, and closing must have detached the nodes of the leftover
    // presentations from them.
    EXPECT_EQ(0, worlds[WORLD]->childCount());
    EXPECT_EQ(0, worlds[OTHER_WORLD]->childCount());
}

TEST_F(PresentationStoreTest, StateBlocksGiveItemsStatesAndForgetStateZero)
{
    int block = 0;
    ASSERT_EQ(0, store.createStateBlock(WORLD, &block));
    int state = -1;

    // Clearing an item that has no state succeeds, and the read answers 0 as a normal result, not
    // as a failure.
    EXPECT_EQ(0, store.setState(WORLD, block, 10, 0));
    EXPECT_EQ(0, store.getState(WORLD, block, 10, &state));
    EXPECT_EQ(0, state);

    ASSERT_EQ(0, store.setState(WORLD, block, 10, 5));
    ASSERT_EQ(0, store.setState(WORLD, block, 11, 6));
    // The second state for item 10 replaces the first, 5 becoming 7, and item 11 keeps its 6.
    ASSERT_EQ(0, store.setState(WORLD, block, 10, 7));
    EXPECT_EQ(0, store.getState(WORLD, block, 10, &state));
    EXPECT_EQ(7, state);
    // itemState works on the handle of a block's item index, whereas getState looks the block up
    // by world and id on each call.
    EXPECT_EQ(6, store.itemState(store.findItemStateIndex(WORLD, block), 11));

    // State 0 stands for no state, so an item set back to it answers just like one that was never
    // set.
    ASSERT_EQ(0, store.setState(WORLD, block, 10, 0));
    EXPECT_EQ(0, store.itemState(store.findItemStateIndex(WORLD, block), 10));
}

TEST_F(PresentationStoreTest, StateBlocksBelongToTheirWorld)
{
    int block = 0;
    ASSERT_EQ(0, store.createStateBlock(WORLD, &block));
    host.clearPrinted();
    EXPECT_EQ(1, store.setState(OTHER_WORLD, block, 10, 5));
    EXPECT_EQ("**Error: setState(), no stateblockid " + std::to_string(block) + "\n", host.printedText());
    // Starting from -1 shows that a failing getState still writes 0 to its output.
    int state = -1;
    EXPECT_EQ(1, store.getState(OTHER_WORLD, block, 10, &state));
    EXPECT_EQ(0, state);
    // A handle of 0 is the answer for a block that this world does not have.
    EXPECT_EQ(0, store.findItemStateIndex(OTHER_WORLD, block));
}

TEST_F(PresentationStoreTest, CopyingADefinitionThatDoesNotExistFails)
{
    materialdef_t definition;
    host.clearPrinted();
    EXPECT_EQ(1, store.copyDefinition(WORLD, 0, &definition)) << "no presentation yet, so no pool";
    EXPECT_EQ("**Error: setting material failed, no material def 0\n", host.printedText());
    // The first presentation brings the world's pool with definition 0 into being, so the next
    // call fails for the missing id 3 and not for a missing pool.
    presentation();
    EXPECT_EQ(1, store.copyDefinition(WORLD, 3, &definition));
}

// Every allocation and every table call of a create path fails in turn: the
// operation answers 1, leaves nothing behind and the store goes on working.
TEST_F(PresentationStoreTest, CreatePathsSurviveEveryHostFailure)
{
    for (int kind = 0; kind < 2; ++kind) {
        for (long nth = 1;; ++nth) {
            const long allocationsBefore = host.allocationCalls();
            const long tableCallsBefore = host.tableCalls();
            // Taken anew in each round, because a round that succeeds may leave the world's
            // definition pool behind.
            const std::size_t tablesBefore = host.liveTables();
            const std::size_t blocksBefore = host.liveBlockCount();
            // Table calls first, while the world has no definition pool yet.
            if (kind == 0) {
                host.failTableCall(nth);
            } else {
                host.failAllocation(nth);
            }
            int p = 0;
            const int answer = store.createPresentation(WORLD, &p, "walk.cpp", 1);
            // Counted before the writes and deletes below add calls of their own.
            const bool failureReached = kind == 0 ? host.tableCalls() - tableCallsBefore >= nth
                                                  : host.allocationCalls() - allocationsBefore >= nth;
            host.clearAllocationFailures();
            host.clearTableFailures();
            if (answer != 0) {
                EXPECT_EQ(0, p);
                EXPECT_EQ(tablesBefore, host.liveTables()) << "kind " << kind << " call " << nth;
                EXPECT_EQ(blocksBefore, host.liveBlockCount()) << "kind " << kind << " call " << nth;
                EXPECT_EQ(0, worlds[WORLD]->childCount());
            } else {
                // A write and a delete prove that the store still works after the failures so far,
                // and they leave the world without presentations for the next round.
                ASSERT_EQ(0, setColor(WORLD, p, 1, 0, RED));
                ASSERT_EQ(0, store.deletePresentation(WORLD, p));
            }
            if (!failureReached) {
                EXPECT_EQ(0, answer);
                // Ending in round 1 would mean that no call was ever made to fail, and the test
                // would have shown nothing.
                EXPECT_GT(nth, 1) << "the walk failed no call of kind " << kind;
                break;
            }
        }
    }
    int block = 0;
    for (long nth = 1;; ++nth) {
        const long before = host.tableCalls();
        const std::size_t tablesBefore = host.liveTables();
        host.failTableCall(nth);
        // Blocks that are created here stay until the tear-down closes the store.
        const int answer = store.createStateBlock(WORLD, &block);
        const bool failureReached = host.tableCalls() - before >= nth;
        host.clearTableFailures();
        if (answer != 0) {
            EXPECT_EQ(0, block);
            EXPECT_EQ(tablesBefore, host.liveTables());
        }
        if (!failureReached) {
            EXPECT_EQ(0, answer);
            // The walk stops at the first round whose failing call is not reached, so a value
            // above 3 means that calls 1 to 3 were each made to fail.
            EXPECT_GT(nth, 3);
            break;
        }
    }
}

// A material write that fails part-way leaves the pair on its old
// definition with the reference counts as they were.
TEST_F(PresentationStoreTest, AFailedMaterialWriteKeepsThePairAndItsCounts)
{
    const int p = presentation();
    const int q = presentation();
    ASSERT_EQ(0, setColor(WORLD, q, 9, 0, BLUE)); // keeps blue's definition alive
    for (long nth = 1;; ++nth) {
        // Puts the pair back to red, which also returns the blue reference taken by a round that
        // succeeded. The rewrite can move red to a new id, so both ids are read again afterwards.
        ASSERT_EQ(0, setColor(WORLD, p, 1, 0, RED));
        const int redDefinition = definitionOf(WORLD, p, 1, 0);
        const int blueDefinition = definitionOf(WORLD, q, 9, 0);
        const long before = host.tableCalls();
        host.failTableCall(nth);
        const int answer = setColor(WORLD, p, 1, 0, BLUE);
        const bool failureReached = host.tableCalls() - before >= nth;
        // Cleared before the checks, since reading the pair and the counts needs the store again.
        host.clearTableFailures();

        materialrecord_t record;
        // The pair must be readable whether the write succeeded or not; it is never left without a
        // definition in between.
        ASSERT_EQ(0, store.readPair(WORLD, p, 1, 0, &record)) << "call " << nth;
        const std::uint32_t color = rgba(record.properties.color[0], record.properties.color[1],
                                         record.properties.color[2], record.properties.color[3]);
        if (answer != 0) {
            EXPECT_EQ(RED, color) << "call " << nth;
            EXPECT_EQ(redDefinition, definitionOf(WORLD, p, 1, 0)) << "call " << nth;
            // Red still has its one user and blue only the pair of material 9, so no half-done
            // step has left a reference behind.
            EXPECT_EQ(1, store.definitionReferences(WORLD, redDefinition)) << "call " << nth;
            EXPECT_EQ(1, store.definitionReferences(WORLD, blueDefinition)) << "call " << nth;
        } else {
            EXPECT_EQ(BLUE, color);
            // The two users are the pair just written and the pair of material 9 that held blue
            // from the start.
            EXPECT_EQ(2, store.definitionReferences(WORLD, blueDefinition));
        }
        if (!failureReached) {
            EXPECT_EQ(0, answer);
            EXPECT_GT(nth, 3);
            break;
        }
    }
}

} // namespace
