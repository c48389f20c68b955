#pragma once

#include "IRyLayerInterfaceKorvelObjects.h"
#include "KorvelNoticeRecorder.h"
#include "core/CRyWorld.h"
#include "structural/CRyLayerKorvelObjects.h"
#include "tests/core/QvetLibraryFixture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

using Point3 = std::array<double, 3>;

// The library on the reference host with one world, a structural-objects
// layer made through the world (layer type 4) and its interface, and a scene
// holding the layer with one context whose observer records every notice.
class KorvelLayerTest : public QvetLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CRyDatasetKorvelObject* object(int objectId) { return layer->findObject(objectId, __LINE__); }

    // A new object holding a box from minimum to maximum as 12 triangles.
    int makeBoxObject(const Point3& minimum, const Point3& maximum);
    // Adds the 12 triangles of the box to an object.
    int addBox(int objectId, const Point3& minimum, const Point3& maximum);
    int makeIndex();
    // A further layer of the extension, of the given type, made through the
    // world and put into the fixture's scene so that its notices reach the
    // observer; 0 when refused.
    int addSceneLayer(int type);
    // The union box of an index's items; false when it holds none.
    bool indexBounds(int indexId, Point3& minimum, Point3& maximum);
    // Error reports from source files whose name contains fragment.
    std::size_t errorsFrom(const std::string& fragment) const;
    std::vector<std::string> noticeTexts() const;

    CRyWorld* world = nullptr;
    int worldId = 0;
    int layerId = 0;
    CRyLayerKorvelObjects* layer = nullptr;
    IRyLayerInterfaceKorvelObjects* korvel = nullptr;
    std::unique_ptr<KorvelNoticeRecorder> observer;
    int sceneId = 0;
    int sceneContextId = 0;
    // A refused closeCursor leaves its cursor open whoever asked, so tests
    // that refuse table calls check only the tables.
    bool expectsClosedCursors = true;
};
