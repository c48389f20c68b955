// The whole life of a library on a host that refuses one request: start-up,
// a world with a point layer and a structural layer holding items, a pick,
// deletes and shut-down, with each table-store call refused in turn and then
// each allocation. Whatever is refused, nothing crashes and nothing the
// library took from the host is still held after shut-down.

#include "BRyLayer.h"
#include "BRyLibrary.h"
#include "BRyRenderingDeviceContext.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "IRyLayerInterfacePoint.h"
#include "IRyRenderingInterfacePicker.h"
#include "IRyRenderingInterfaceWindow.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "tests/support/HostTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// The pick runs only if a context of this device yields both the window and the picker interface.
const int kPickingDevice = 3;

// The tag is the address of an int, set through setTag, that must outlive the traversal calling
// this.
int countItem(int, int, int, int, int, int, std::intptr_t tag, double, double, double, double, double, double, int)
{
    ++*reinterpret_cast<int*>(tag);
    return 0;
}

// Every step copes with any earlier step having been refused.
void runScenario(qvethost::ReferenceHost& host)
{
    // A null library means start-up itself was refused; that is the one early return, and there is
    // no library to shut down.
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    if (library == nullptr)
        return;
    int worldId = 0;
    CRyWorld* world = library->createWorld(&worldId, "walk.cpp", 1);
    if (world != nullptr) {
        // A point layer with three point sets.
        int pointLayerId = 0, pointPresentation = 0, pointMaterial = 0;
        std::vector<int> pointSets;
        // The results of create calls like this one are ignored; the id that starts at 0 tells
        // whether there is a layer to look up.
        world->createLayer(BRyLayer::TYPE_POINT, &pointLayerId, "walk.cpp", 2);
        BRyLayer* pointLayer = pointLayerId != 0 ? world->findLayer(pointLayerId) : nullptr;
        IRyLayerInterfacePoint* points =
            pointLayer != nullptr ? IRyLayerInterfacePoint::cast(
                                        host.services(), pointLayer->getInterface(IRyLayerInterfacePoint::INTERFACE_ID))
                                  : nullptr;
        if (points != nullptr) {
            const std::uint32_t colour = 0xffffffffu;
            // The presentation and material ids are passed on even if their creation was refused,
            // so the later calls are also exercised with an id of 0.
            points->createPresentation(&pointPresentation, "walk.cpp", 3);
            points->createMaterial(&pointMaterial, 0, 0);
            points->setPointMaterialColor(pointPresentation, pointMaterial, 0, &colour);
            for (int i = 0; i < 3; ++i) {
                const double set[2][3] = {{i * 4.0, 0, 0}, {i * 4.0 + 1, 1, 1}};
                int item = 0;
                // Only ids of sets that were really created are kept, so the delete below has a
                // real target.
                if (points->createPointSet(&item, pointMaterial, 2, set) == 0)
                    pointSets.push_back(item);
            }
        }

        // A structural layer with an index and two compiled members.
        int korvelLayerId = 0, korvelIndex = 0, korvelPresentation = 0, korvelMaterial = 0;
        std::vector<int> members;
        world->createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &korvelLayerId, "walk.cpp", 4);
        BRyLayer* korvelLayer = korvelLayerId != 0 ? world->findLayer(korvelLayerId) : nullptr;
        IRyLayerInterfaceKorvelObjects* korvel =
            korvelLayer != nullptr
                ? IRyLayerInterfaceKorvelObjects::cast(
                      host.services(), korvelLayer->getInterface(IRyLayerInterfaceKorvelObjects::INTERFACE_ID))
                : nullptr;
        if (korvel != nullptr) {
            const std::uint32_t colour = 0xff0000ffu;
            korvel->createIndex(&korvelIndex);
            korvel->createPresentation(&korvelPresentation, "walk.cpp", 5);
            korvel->createMaterial(&korvelMaterial, 0, 0);
            korvel->setMaterialColor(korvelPresentation, korvelMaterial, 0, &colour);
            const double n[3] = {0, 0, 1};
            for (int i = 0; i < 2; ++i) {
                int member = 0;
                if (korvel->createObject(&member) != 0)
                    continue;
                // Recorded before the member is filled and compiled, so a member whose later steps
                // are refused can still be picked for deletion.
                members.push_back(member);
                const double x = i * 3.0;
                const double p[4][3] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
                // The two triangles share the diagonal from p[0] to p[2] and form a unit square,
                // both counter-clockwise seen from +z, which agrees with the normal n.
                korvel->addTriangle(member, p[0], n, p[1], n, p[2], n);
                korvel->addTriangle(member, p[0], n, p[2], n, p[3], n);
                korvel->compileObject(member);
                korvel->setMaterialID(member, korvelMaterial);
                korvel->addKorvelObject(member, korvelIndex);
            }
        }

        // A pick over both layers through a picking device.
        int deviceId = 0, contextId = 0;
        world->createRenderingDevice(kPickingDevice, &deviceId, "walk.cpp", 6);
        if (deviceId != 0)
            world->createRenderingDeviceContext(deviceId, &contextId, "walk.cpp", 7);
        BRyRenderingDeviceContext* context =
            contextId != 0 ? world->findRenderingDeviceContext(deviceId, contextId) : nullptr;
        if (context != nullptr) {
            IRyRenderingInterfaceWindow* window =
                IRyRenderingInterfaceWindow::cast(host.services(), context->getInterface(2));
            IRyRenderingInterfacePicker* picker =
                IRyRenderingInterfacePicker::cast(host.services(), context->getInterface(5));
            int picked = 0;
            if (window != nullptr && picker != nullptr) {
                // The counter is declared in the block that also holds the renderLayers call, so
                // its address stays valid throughout the pick.
                picker->setTag(reinterpret_cast<std::intptr_t>(&picked));
                picker->setNodeCallback(&countItem);
                // Taking the inside as ax + by + cz + d >= 0, the six planes bound a box from -1
                // to 20 on each axis. All items lie between 0 and 9, so the box holds them.
                const CRyVector4d planes[] = {{1, 0, 0, 1}, {-1, 0, 0, 20}, {0, 1, 0, 1},
                                              {0, -1, 0, 20}, {0, 0, 1, 1}, {0, 0, -1, 20}};
                // The list is local to this block and is therefore destroyed before the deletes
                // and the shut-down, while the host services it was given are still there.
                CRyRenderingPolicyLayerContainer list(host.services(), 0);
                int index = 0, renderer = 0;
                if (pointLayer != nullptr && pointLayer->getIndex(0, &index, &renderer) == 0)
                    list.addLayer(pointLayerId, index, renderer, pointPresentation, 0);
                if (korvelLayer != nullptr && korvelLayer->getIndex(0, &index, &renderer) == 0)
                    list.addLayer(korvelLayerId, index, renderer, korvelPresentation, 0);
                // The list may be short or empty here, because a layer whose creation or getIndex
                // was refused is left out.
                window->renderLayers(6, planes, &list);
            }
        }

        // Deletes: a point set, a member, the device; the rest is left to
        // shut-down. A delete that fails changes nothing, so the host tries
        // it once more, as a careful host would.
        auto twice = [](const std::function<int()>& remove) {
            // Zero means success. A host armed with a single refusal has used it up by the second
            // attempt, so the retry can go through.
            if (remove() != 0)
                remove();
        };
        if (points != nullptr && !pointSets.empty())
            twice([&] { return points->deletePointSet(pointSets.front()); });
        if (korvel != nullptr && !members.empty())
            twice([&] { return korvel->deleteObject(members.front()); });
        // The context goes before the device it was created on.
        if (contextId != 0)
            twice([&] { return world->deleteRenderingDeviceContext(deviceId, contextId); });
        if (deviceId != 0)
            twice([&] { return world->deleteRenderingDevice(deviceId); });
    }
    // Reached with or without a world, so every library that started is also shut down, and
    // whatever the deletes above did not remove goes here.
    shutdownQvet(library);
}

// A run with nothing refused, which gives the upper limit for the loops below. The scenario must
// make the same calls each time for the count to be of use.
long countCalls(bool tableCalls)
{
    qvethost::ReferenceHost host;
    host.setEcho(false);
    // Calls the host made before the scenario are subtracted, so the result counts the scenario's
    // own calls alone.
    const long before = tableCalls ? host.tableCalls() : host.allocationCalls();
    runScenario(host);
    return (tableCalls ? host.tableCalls() : host.allocationCalls()) - before;
}

// Each refusal gets a fresh host, so nothing left by one run can hide or cause a failure in the
// next. The host is armed before the library starts, which lets the refusal hit start-up as well,
// and the checks come after shut-down.
void runRefusing(const std::function<void(qvethost::ReferenceHost&)>& arm)
{
    qvethost::ReferenceHost host;
    host.setEcho(false);
    arm(host);
    runScenario(host);
    EXPECT_TRUE(hasNoLiveBlocks(host));
    reportMisuses(host);
}

// Up to the refused call the run is the same as the counted one, so going from 1 to the count hits
// each call once. The lower bound of 100 catches a scenario that stopped early and would leave the
// loop with almost nothing to test.
TEST(HostRefusalWalk, EachRefusedTableCallLeavesNothingAfterShutDown)
{
    const long calls = countCalls(true);
    ASSERT_GT(calls, 100);
    for (long nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE(testing::Message() << "table call " << nth << " of " << calls);
        runRefusing([nth](qvethost::ReferenceHost& host) { host.failTableCall(nth); });
    }
}

// The same walk over allocations, with its own count because one table call need not match one
// allocation.
TEST(HostRefusalWalk, EachRefusedAllocationLeavesNothingAfterShutDown)
{
    const long allocations = countCalls(false);
    ASSERT_GT(allocations, 50);
    for (long nth = 1; nth <= allocations; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth << " of " << allocations);
        runRefusing([nth](qvethost::ReferenceHost& host) { host.failAllocation(nth); });
    }
}

} // namespace
