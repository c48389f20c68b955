// Start-up and shut-down through the three exports on the reference host.

#include "BRyLibrary.h"
#include "CRyDebugNode.h"
#include "core/CRyLibrary.h"
#include "core/CRyRegistryCursor.h"
#include "core/QvetExports.h"
#include "host/DebugTreeReader.h"
#include "tests/support/HostTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Listed in the order they are printed. Each line is the prefix, the name, one space and the
// vendor, so the blank before the first line break belongs to the vendor text "R&D/Halvo " and
// must stay.
const char* const kStartupOutput[] = {
    "New extension: Korvel R&D/Halvo \n",
    "New extension: OpenGL R&D/Halvo\n",
    "New extension: Molvane Halvo\n",
};

// The root carries two attributes, which is why the detach test expects two change events before
// the root's end.
const char* const kRootSnapshot =
    "qvet\n"
    "  abi version=qvet-134 ABI Version 13\n"
    "  version=dynamic, dll qvet v1.34t\n";

// Collects name and vendor of the registered extensions, checking the other columns on the way. A
// set makes the comparison independent of the scan order. If no cursor opens the set is empty,
// which fails the caller's comparison rather than crashing.
std::set<std::pair<std::string, std::string>> registeredExtensions()
{
    std::set<std::pair<std::string, std::string>> names;
    CRyRegistry& registry = CRyLibrary::instance().registry();
    CRyRegistryCursor* cursor = registry.openExtensionCursor();
    if (cursor == nullptr)
        return names;
    CRyRegistry::ExtensionRow row;
    while (cursor->step(&row) == RY_CURSOR_ROW) {
        // Nothing has been created yet, so no extension may be in use.
        EXPECT_EQ(row.useCount, 0);
        EXPECT_STREQ(row.information, "<Not available>");
        names.emplace(row.name, row.vendor);
    }
    registry.closeCursor(cursor);
    return names;
}

// Allocations of one initialise/shut-down cycle on a fresh host.
long allocationsPerCycle()
{
    // The count is read after shut-down, so it covers both halves of the cycle and gives the
    // failure test its upper bound for nth.
    qvethost::ReferenceHost host;
    shutdownQvet(initializeQvet(host.services(), host.tables()));
    return host.allocationCalls();
}

// The same measurement for table calls. A fault-free run fixes how many calls there are to fail
// one by one.
long tableCallsPerCycle()
{
    qvethost::ReferenceHost host;
    shutdownQvet(initializeQvet(host.services(), host.tables()));
    return host.tableCalls();
}

}  // namespace

using LibraryStartupTest = HostTest;

TEST_F(LibraryStartupTest, VersionIsTheSameBeforeDuringAndAfter)
{
    // Comparing with a std::string compares the text, not the pointer. The first and last calls
    // show that no running library is needed.
    const std::string version = "qvet-134 ABI Version 13";
    EXPECT_EQ(getQvetVersion(), version);
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    EXPECT_EQ(getQvetVersion(), version);
    shutdownQvet(library);
    EXPECT_EQ(getQvetVersion(), version);
}

TEST_F(LibraryStartupTest, StartupAnnouncesTheBuiltInExtensionsAndPublishesTheRoot)
{
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    ASSERT_NE(library, nullptr);
    // The handle is the address of the one library instance seen through its base class, so tests
    // may reach the registry through CRyLibrary::instance().
    EXPECT_EQ(library, static_cast<BRyLibrary*>(&CRyLibrary::instance()));

    EXPECT_EQ(host.printed(), std::vector<std::string>(std::begin(kStartupOutput), std::end(kStartupOutput)));
    EXPECT_TRUE(host.errors().empty());
    ASSERT_NE(host.debugRoot(), nullptr);
    EXPECT_EQ(qvethost::snapshotDebugTree(host.debugRoot()), kRootSnapshot);
    EXPECT_EQ(registeredExtensions(), (std::set<std::pair<std::string, std::string>>{
                                          {"Korvel", "R&D/Halvo "}, {"OpenGL", "R&D/Halvo"}, {"Molvane", "Halvo"}}));

    shutdownQvet(library);
    EXPECT_EQ(host.debugRoot(), nullptr);
    // The instance outlives shut-down, so its registry can still be asked whether it holds any
    // handles.
    EXPECT_FALSE(CRyLibrary::instance().registry().holdsHandles());
    EXPECT_EQ(host.leakReport(), "");
}

TEST_F(LibraryStartupTest, ShutdownDetachesTheRootAttributesBeforeTheRootGoes)
{
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    // After shut-down this pointer is only compared as an address with the node in the last event.
    // It must not be dereferenced then.
    CRyDebugNode* root = host.debugRoot();
    qvethost::DebugTreeReader reader;
    // The reader has to be attached before shut-down starts, or the attribute removals would go
    // unseen.
    reader.attach(root);

    shutdownQvet(library);
    // One change per attribute removed, then the root's end.
    using Kind = qvethost::DebugTreeEvent::Kind;
    ASSERT_EQ(reader.events().size(), 3u);
    EXPECT_EQ(reader.events()[0].kind, Kind::Changed);
    EXPECT_EQ(reader.events()[1].kind, Kind::Changed);
    EXPECT_EQ(reader.events()[2].kind, Kind::Destroyed);
    EXPECT_EQ(reader.events()[2].node, root);
}

TEST_F(LibraryStartupTest, ShutdownOfNullOrOfAStoppedLibraryDoesNothing)
{
    shutdownQvet(nullptr);
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    // Clearing the start-up lines lets the check below show that shutting down null printed
    // nothing.
    host.clearPrinted();
    shutdownQvet(nullptr);
    EXPECT_NE(host.debugRoot(), nullptr);
    EXPECT_EQ(qvethost::snapshotDebugTree(host.debugRoot()), kRootSnapshot);
    EXPECT_TRUE(host.printed().empty());

    shutdownQvet(library);
    // The pointer is still valid here because the library is a lasting instance and not a block
    // from the host.
    shutdownQvet(library);
    expectNoLiveBlocks(host);
}

// Three cycles on one host must look alike: same address, same announcements, same debug tree, and
// nothing held in between.
TEST_F(LibraryStartupTest, RepeatedCyclesStartAfreshEachTime)
{
    BRyLibrary* first = nullptr;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        host.clearPrinted();
        BRyLibrary* library = initializeQvet(host.services(), host.tables());
        if (cycle == 0)
            first = library;
        EXPECT_EQ(library, first);
        EXPECT_EQ(host.printed(), std::vector<std::string>(std::begin(kStartupOutput), std::end(kStartupOutput)));
        EXPECT_EQ(qvethost::snapshotDebugTree(host.debugRoot()), kRootSnapshot);
        // Serials restart with each start-up, so each cycle reads 1 and then 2. Resource handles
        // behave differently, as the next test shows.
        EXPECT_EQ(library->nextSerial(), 1);
        EXPECT_EQ(library->nextSerial(), 2);
        shutdownQvet(library);
        EXPECT_TRUE(hasNoLiveBlocks(host));
        EXPECT_EQ(host.leakReport(), "");
    }
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(LibraryStartupTest, ResourceHandlesContinueAcrossCycles)
{
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    // The reference is to a base of the lasting instance, so it can be used again after the
    // restart.
    IRyResourceManagerAPI::IRyManagerInterface& manager = CRyLibrary::instance();
    const int first = manager.registerResource(1, 2);
    // The first handle is only required to be positive because earlier use in the same process may
    // have advanced the counter. If it is 5, the next is 6 and the first after the restart is 7.
    EXPECT_GT(first, 0);
    EXPECT_EQ(manager.registerResource(1, 2), first + 1);
    EXPECT_EQ(manager.reservedManagerSlot2(1, 2, 3), 1);
    shutdownQvet(library);

    library = initializeQvet(host.services(), host.tables());
    EXPECT_EQ(manager.registerResource(1, 2), first + 2);
    shutdownQvet(library);
}

TEST_F(LibraryStartupTest, ReservedSlotsAnswerTheirFixedValues)
{
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    EXPECT_EQ(library->reserved32(), 0);
    EXPECT_EQ(library->reserved55(1, 2), 1);
    EXPECT_EQ(library->reserved56(1, 2), 1);
    shutdownQvet(library);
}

TEST_F(LibraryStartupTest, EveryAllocationRefusedStillStartsAndStops)
{
    // Armed before start-up, so that the first allocation and those after it fail. The library
    // itself is still answered, as it needs no block from the host.
    host.failAllocation(1, true);
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    ASSERT_NE(library, nullptr);
    // No extension could be made and there is no root to publish on.
    EXPECT_TRUE(host.printed().empty());
    EXPECT_EQ(host.debugRoot(), nullptr);
    shutdownQvet(library);
    expectNoLiveBlocks(host);
}

TEST(LibraryStartupFailures, EachFailedAllocationOfACycleLeavesNothingBehind)
{
    const long allocations = allocationsPerCycle();
    ASSERT_GT(allocations, 0);
    // Each position is tried twice, first failing alone and then with all later allocations
    // failing too. With 20 allocations that makes 40 runs, covering both recovery after a single
    // failure and a host that stays out of memory.
    for (bool everyAfter : {false, true}) {
        for (long nth = 1; nth <= allocations; ++nth) {
            SCOPED_TRACE(testing::Message() << "allocation " << nth << (everyAfter ? " and after" : ""));
            // A fresh host for each run keeps the allocation numbering starting at 1 and stops one
            // run's leftovers from showing in the next.
            qvethost::ReferenceHost host;
            host.failAllocation(nth, everyAfter);
            BRyLibrary* library = initializeQvet(host.services(), host.tables());
            ASSERT_NE(library, nullptr);
            shutdownQvet(library);
            EXPECT_TRUE(hasNoLiveBlocks(host));
            EXPECT_EQ(host.leakReport(), "");
            EXPECT_EQ(host.debugRoot(), nullptr);
            reportMisuses(host);
        }
    }
}

TEST(LibraryStartupFailures, EachFailedTableCallOfACycleLeavesNothingBehind)
{
    const long calls = tableCallsPerCycle();
    ASSERT_GT(calls, 0);
    // Table calls are failed singly, and the range includes those made by shut-down, so a refused
    // destroy is tried as well.
    for (long nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE(testing::Message() << "table call " << nth);
        qvethost::ReferenceHost host;
        host.failTableCall(nth);
        BRyLibrary* library = initializeQvet(host.services(), host.tables());
        ASSERT_NE(library, nullptr);
        shutdownQvet(library);
        // A table or index the store refused to destroy stays with the
        // store; the library has nothing left to hold.
        EXPECT_TRUE(hasNoLiveBlocks(host));
        reportMisuses(host);
    }
}

// The registry's fifteen tables and indexes are the first table calls of a
// start-up. With any of them missing an object could be made but never
// found, checked or deleted again, so creates fail with a report and leave
// nothing behind.
TEST(LibraryStartupFailures, ARegistryMissingATableRefusesCreatesWithAReport)
{
    // Must match the number of table calls the registry makes first. If a table or index is added
    // or removed, this number has to follow, or the loop misses one or fails a call that is not
    // the registry's.
    const long registryCalls = 15;
    for (long nth = 1; nth <= registryCalls; ++nth) {
        SCOPED_TRACE(testing::Message() << "registry call " << nth);
        qvethost::ReferenceHost host;
        host.setEcho(false);
        host.failTableCall(nth);
        BRyLibrary* library = initializeQvet(host.services(), host.tables());
        ASSERT_NE(library, nullptr);
        // Start-up may already have reported the failed table call. Clearing here makes the count
        // of 1 below belong to the create alone.
        host.clearErrors();
        // Starting from -1 shows that a failed create writes 0 to the id and does not just leave
        // it untouched.
        int worldId = -1;
        EXPECT_EQ(library->createWorld(&worldId, "w.cpp", 1), nullptr);
        EXPECT_EQ(worldId, 0);
        EXPECT_EQ(host.errors().size(), 1u);
        host.clearErrors();
        int layerId = -1;
        EXPECT_EQ(library->createLayer(8, 1, &layerId, "l.cpp", 2), nullptr);
        EXPECT_EQ(layerId, 0);
        EXPECT_EQ(host.errors().size(), 1u);
        shutdownQvet(library);
        EXPECT_TRUE(hasNoLiveBlocks(host));
        reportMisuses(host);
    }
}

TEST(LibraryStartupFailures, WithoutHostServicesNothingStarts)
{
    // There is no library to shut down afterwards.
    EXPECT_EQ(initializeQvet(nullptr, nullptr), nullptr);
}
