#pragma once

#include "BRyContext.h"
#include "BRyContextObserver.h"
#include "BRyExtensionObject.h"
#include "BRyNotifyReason.h"
#include "core/CRyLibraryGlobals.h"
#include "core/CRyRegistry.h"
#include "tests/support/HostTest.h"

#include <vector>

// A registry built in the reference host's store, with the library's host
// pointers set as an initialisation would set them.
class RegistryTest : public HostTest {
protected:
    void SetUp() override
    {
        libraryGlobals().crt = host.services();
        libraryGlobals().tables = host.tables();
        ASSERT_EQ(registry.build(), 0);
    }

    void TearDown() override
    {
        registry.release();
        // Every scan closed and every table gone.
        EXPECT_EQ(host.leakReport(), "");
        libraryGlobals().crt = nullptr;
        libraryGlobals().tables = nullptr;
        HostTest::TearDown();
    }

    CRyRegistry registry;
};

// A bare object head, enough for rows that the deletion checks look into.
class TestObject : public BRyExtensionObject {
public:
    TestObject(IRyCRT* crt, int kind, int id, int worldId) : BRyExtensionObject(crt, kind, id, worldId) {}
};

// A notice of no particular content.
class PlainNotice : public BRyNotifyReason {
public:
    PlainNotice() : BRyNotifyReason(RY_NOTIFY_INVALIDATE_WINDOW) {}
};

// Counts the notices it hears and keeps the context ids they came with.
class CountingObserver : public BRyContextObserver {
public:
    int onNotify(int objectId, int contextId, const BRyNotifyReason* reason) override
    {
        objects.push_back(objectId);
        contexts.push_back(contextId);
        lastReason = reason;
        return 0;
    }

    std::size_t count() const { return contexts.size(); }

    std::vector<int> objects;
    std::vector<int> contexts;
    const BRyNotifyReason* lastReason = nullptr;
};
