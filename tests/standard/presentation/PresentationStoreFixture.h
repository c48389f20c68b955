/*
 * Opens a presentation store for its tests without a library or real worlds. The fixture itself is
 * the world lookup handed to the store, so the debug nodes of presentations hang under nodes kept
 * here. Tear-down closes the store first, then checks for tables and cursors, and only then drops
 * the worlds.
 */
#pragma once

#include "standard/presentation/CRyPresentationStore.h"

#include "CRyDebugNode.h"
#include "tests/support/HostTest.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

// An open store on a fresh reference host, with debug nodes standing in for
// the worlds 1 and 2. Closing the store must give everything back.
class PresentationStoreTest : public HostTest, public IRyPresentationWorlds {
protected:
    static constexpr int WORLD = 1;
    static constexpr int OTHER_WORLD = 2;

    void SetUp() override
    {
        host.setEcho(false);
        worlds[WORLD].reset(new CRyDebugNode(host.services(), "World 1", __FILE__, __LINE__));
        worlds[OTHER_WORLD].reset(new CRyDebugNode(host.services(), "World 2", __FILE__, __LINE__));
        ASSERT_TRUE(store.open(host.services(), host.tables(), 0, this));
    }

    void TearDown() override
    {
        // Presentation nodes hang under the world nodes, so the store has to go before the worlds.
        // One test closes the store itself, which makes this a second close.
        store.close();
        EXPECT_EQ(0u, host.liveTables());
        EXPECT_EQ(0u, host.openCursors());
        worlds.clear();
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    CRyDebugNode* worldNode(int worldId) override
    {
        // Only worlds 1 and 2 are known; another id gives null.
        auto found = worlds.find(worldId);
        return found != worlds.end() ? found->second.get() : nullptr;
    }

    int presentation(int worldId = WORLD)
    {
        int id = 0;
        EXPECT_EQ(0, store.createPresentation(worldId, &id, "layer.cpp", 12));
        return id;
    }

    int setColor(int worldId, int p, int m, int s, std::uint32_t rgba)
    {
        // The lambda changes the color alone, and the other properties stay as changeMaterial
        // hands them in.
        return store.changeMaterial(worldId, p, m, s, [rgba](RyMaterialProperties& properties) {
            std::memcpy(properties.color, &rgba, 4);
        });
    }

    // The definition a pair uses, -1 when it has none.
    int definitionOf(int worldId, int p, int m, int s)
    {
        const RyTableHandle index = store.findMaterialIndex(worldId, p);
        int definition = -1;
        if (!store.pairDefinition(index, m, s, &definition)) {
            return -1;
        }
        return definition;
    }

    static std::string nodeName(const CRyDebugNode* node)
    {
        char name[128];
        node->copyName(sizeof name, name);
        return name;
    }

    // Declared before the store, so the store is destroyed first.
    std::map<int, std::unique_ptr<CRyDebugNode>> worlds;
    CRyPresentationStore store;
};

// Four bytes R, G, B, A as they lie in memory.
inline std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    // Copying bytes keeps the memory order on every machine, while the number differs: 1, 2, 3, 4
    // reads as 0x04030201 on a little-endian one.
    const std::uint8_t bytes[4] = {r, g, b, a};
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}
