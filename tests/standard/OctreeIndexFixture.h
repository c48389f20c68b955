#pragma once

#include "BRyIndex.h"
#include "BRyIndexContext.h"
#include "CRyVector4d.h"
#include "IRyIndexContextInterfaceOctree.h"
#include "IRyIndexInterfaceOctree.h"
#include "OctreeFixture.h"
#include "core/CRyWorld.h"
#include "tests/core/QvetLibraryFixture.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One item as an index context hands it out.
struct WalkedItem {
    std::intptr_t item;
    double minimum[3];
    double size[3];
};

// The library on the reference host with one world and one octree index in
// it, reached as a host reaches them: through the world and the typed
// interfaces. Contexts opened with openContext are deleted again at the end.
class OctreeIndexTest : public QvetLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new context of the fixture's index; null when the world made none.
    IRyIndexContextInterfaceOctree* openContext();
    void closeContexts();

    // Items are the addresses of the boxes, as layers store dataset pointers.
    static std::intptr_t itemOf(const std::vector<Box>& boxes, std::size_t index)
    {
        return reinterpret_cast<std::intptr_t>(&boxes[index]);
    }
    static std::size_t indexOf(const std::vector<Box>& boxes, std::intptr_t item)
    {
        return static_cast<std::size_t>(reinterpret_cast<const Box*>(item) - boxes.data());
    }

    void insertAll(const std::vector<Box>& boxes);

    // Takes every item of the walk; each must carry its box as minimum
    // corner and size.
    std::vector<WalkedItem> drain(IRyIndexContextInterfaceOctree* context, const std::vector<Box>& boxes);
    static std::multiset<std::size_t> indicesOf(const std::vector<WalkedItem>& walked, const std::vector<Box>& boxes);

    // Error reports made from source files whose name contains fragment.
    std::size_t errorsFrom(const std::string& fragment) const;

    const BRyDebugAttribute* indexAttribute(const char* name);

    CRyWorld* world = nullptr;
    int worldId = 0;
    int indexId = 0;
    BRyIndex* indexObject = nullptr;
    IRyIndexInterfaceOctree* index = nullptr;
    std::vector<int> contextIds;
};
