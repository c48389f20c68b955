/*
 * Builds the world, layer, scene and observed context that the structural layer tests share, and
 * takes them down again with a leak check. SetUp goes from the world to the layer, the scene and
 * its context, each step using the IDs stored by earlier ones. The helpers then work through the
 * korvel interface or the world, so they need a completed SetUp. TearDown runs in reverse and
 * looks at the host's tables last.
 */
#include "KorvelLayerFixture.h"

#include "BRyIndex.h"
#include "BRySceneContext.h"
#include "IRyIndexInterfaceOctree.h"

void KorvelLayerTest::SetUp()
{
    host.setEcho(false);
    QvetLibraryTest::SetUp();
    world = library->createWorld(&worldId, __FILE__, __LINE__);
    ASSERT_NE(nullptr, world);
    ASSERT_EQ(0, world->createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &layerId, __FILE__, __LINE__));
    // Gives null both for a missing layer and for one of another class, so the next line covers
    // both.
    layer = dynamic_cast<CRyLayerKorvelObjects*>(world->findLayer(layerId));
    ASSERT_NE(nullptr, layer);
    korvel = IRyLayerInterfaceKorvelObjects::cast(host.services(), layer->getInterface(4));
    ASSERT_NE(nullptr, korvel);

    // The standard extension's scene, subtype 1.
    ASSERT_EQ(0, world->createScene(1, &sceneId, __FILE__, __LINE__));
    ASSERT_EQ(0, world->addLayerToScene(sceneId, layerId));
    ASSERT_EQ(0, world->createSceneContext(sceneId, &sceneContextId, __FILE__, __LINE__));
    BRySceneContext* context = world->findSceneContext(sceneId, sceneContextId);
    ASSERT_NE(nullptr, context);
    observer = std::make_unique<KorvelNoticeRecorder>(host.services());
    ASSERT_EQ(0, context->attachObserver(observer.get()));
    host.clearPrinted();
    host.clearErrors();
}

void KorvelLayerTest::TearDown()
{
    // GoogleTest calls TearDown even after a failed ASSERT in SetUp, so either pointer may still
    // be null.
    if (library != nullptr && world != nullptr) {
        if (BRySceneContext* context = world->findSceneContext(sceneId, sceneContextId)) {
            // The context holds a raw pointer to the observer, which the fixture owns, so it is
            // detached while both exist.
            context->detachObserver(observer.get());
        }
        world->deleteSceneContext(sceneId, sceneContextId);
        world->deleteScene(sceneId);
    }
    // Whatever layers the test left are late-deleted here, with everything
    // they own.
    QvetLibraryTest::TearDown();
    // Checked after the base teardown, since layers the test left may hold tables until then.
    if (expectsClosedCursors) {
        EXPECT_TRUE(hasNoOpenTables(host));
    } else {
        EXPECT_EQ(0u, host.liveTables());
    }
}

int KorvelLayerTest::makeBoxObject(const Point3& minimum, const Point3& maximum)
{
    int id = 0;
    if (korvel->createObject(&id) != 0 || addBox(id, minimum, maximum) != 0) {
        ADD_FAILURE() << "no box object";
        // Object IDs are positive, so -1 can't be mistaken for one. If only the box failed, the
        // object stays in the layer until teardown.
        return -1;
    }
    return id;
}

// Stops at the first refused triangle and returns 1; those already added stay in the object.
int KorvelLayerTest::addBox(int objectId, const Point3& a, const Point3& b)
{
    // Corner i takes b on the axes whose bit is set.
    auto corner = [&](int i) {
        // For the unit box, corner 5 has bits 1 and 4 set and becomes {1, 0, 1}.
        return Point3{(i & 1) ? b[0] : a[0], (i & 2) ? b[1] : a[1], (i & 4) ? b[2] : a[2]};
    };
    struct Face {
        int c[4];
        Point3 normal;
    };
    // Corners go round each face clockwise as seen from outside, given a below b on each axis. The
    // edge cross product thus points against the stated normal: face {0, 2, 6, 4} of the unit box
    // gives (1, 0, 0) beside (-1, 0, 0).
    const Face faces[] = {{{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 5, 7, 3}, {1, 0, 0}}, {{0, 4, 5, 1}, {0, -1, 0}},
                          {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 6, 7, 5}, {0, 0, 1}}};
    for (const Face& face : faces) {
        const Point3 p[4] = {corner(face.c[0]), corner(face.c[1]), corner(face.c[2]), corner(face.c[3])};
        const double* n = face.normal.data();
        // The quad is split along the diagonal from p[0] to p[2], giving 6 * 2 = 12 triangles.
        if (korvel->addTriangle(objectId, p[0].data(), n, p[1].data(), n, p[2].data(), n) != 0 ||
            korvel->addTriangle(objectId, p[0].data(), n, p[2].data(), n, p[3].data(), n) != 0) {
            return 1;
        }
    }
    return 0;
}

int KorvelLayerTest::makeIndex()
{
    int id = 0;
    // EXPECT, because ASSERT returns without a value and can't be used in a function returning
    // int.
    EXPECT_EQ(0, korvel->createIndex(&id));
    return id;
}

int KorvelLayerTest::addSceneLayer(int type)
{
    int id = 0;
    if (world->createLayer(type, &id, __FILE__, __LINE__) != 0) {
        // A refused type records no failure, so a test can check for 0 itself.
        return 0;
    }
    EXPECT_EQ(0, world->addLayerToScene(sceneId, id));
    return id;
}

bool KorvelLayerTest::indexBounds(int indexId, Point3& minimum, Point3& maximum)
{
    BRyIndex* index = world->findIndex(indexId);
    IRyIndexInterfaceOctree* octree =
        index != nullptr ? IRyIndexInterfaceOctree::cast(host.services(), index->getInterface(1)) : nullptr;
    // The two points are meaningful only when this returns true.
    return octree != nullptr && octree->getBounds(minimum.data(), maximum.data()) == 0;
}

std::size_t KorvelLayerTest::errorsFrom(const std::string& fragment) const
{
    std::size_t count = 0;
    for (const auto& report : host.errors()) {
        if (std::string(report.file).find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

std::vector<std::string> KorvelLayerTest::noticeTexts() const
{
    std::vector<std::string> texts;
    for (const auto& notice : observer->notices) {
        texts.push_back(notice.text);
    }
    return texts;
}
