/*
 * Tests the layer that draws objects made from shared templates, from the layout of its table rows
 * to picks through a device. The usual path is to create a template, give it triangles, create an
 * object from it and place the object, which is what brings it into the layer's index. The tests
 * follow that path through three outside signs: the notices the scene context hears, the items
 * found by walking the index, and the reports and text left at the host. Expected reports are
 * cleared at the end of a test or before its next step. Other tests refuse host calls midway, or
 * delete the index or the layer early, and check that nothing is left half stored.
 */
#include "BRyDataset.h"
#include "BRyLayer.h"
#include "BRyRenderer.h"
#include "IRyLayerInterfaceObjectLibrary.h"
#include "IRyRendererInterfacePresentation.h"
#include "core/CRyWorld.h"
#include "standard/layers/CRyLayerLibraryTables.h"
#include "tests/standard/layers/LayerFixture.h"
#include "tests/standard/layers/LayerPick.h"
#include "tests/support/RecordLayoutCheck.h"
#include "tests/support/RecordingStd3d.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using qvettest::Double3;
using qvettest::RecordingStd3d;

using Box = std::array<double, 3>;

// A tetrahedron with corners at the origin and on the three axes.
const float CORNER[4][9] = {
    {0, 0, 0, 0, 1, 0, 1, 0, 0},
    {0, 0, 0, 1, 0, 0, 0, 0, 1},
    {0, 0, 0, 0, 0, 1, 0, 1, 0},
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
};

class ObjectLibraryLayerTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        layerId = createLayer(BRyLayer::TYPE_OBJECT_LIBRARY);
        layer = findLayer(layerId);
        ASSERT_NE(layer, nullptr);
        // Has to come before getIndex below: the layer has no index position until this interface
        // was asked for.
        objects = IRyLayerInterfaceObjectLibrary::cast(host.services(), layer->getInterface(2));
        ASSERT_NE(objects, nullptr);
        ASSERT_EQ(layer->getIndex(0, &indexId, &rendererId), 0);
    }

    // A template of the tetrahedron; its id.
    int tetrahedron()
    {
        // The four faces share the corners (0,0,0), (1,0,0), (0,1,0) and (0,0,1), so the box the
        // tests expect of an unplaced object is 0 to 1 on each axis.
        int templateId = 0;
        EXPECT_EQ(objects->createObjectTemplate(&templateId), 0);
        EXPECT_EQ(objects->addTriangles(templateId, 4, CORNER), 0);
        return templateId;
    }

    int createObject(int templateId)
    {
        int objectId = 0;
        EXPECT_EQ(objects->createObject(&objectId, templateId), 0);
        EXPECT_NE(objectId, 0);
        return objectId;
    }


    // Null means the object is not in the index, which is how the tests tell that it is not
    // placed. The dataset returned still belongs to the layer and must not be used after the
    // object is deleted.
    BRyDataset* indexed(int objectId)
    {
        for (const IndexedItem& item : indexedItems(indexId)) {
            if (item.dataset->itemId() == objectId) {
                return item.dataset;
            }
        }
        return nullptr;
    }

    int layerId = 0;
    int indexId = 0;
    int rendererId = 0;
    BRyLayer* layer = nullptr;
    IRyLayerInterfaceObjectLibrary* objects = nullptr;
};

void expectNear(const Box& got, const Box& want, double tolerance = 1e-6)
{
    for (int k = 0; k < 3; ++k) {
        // The tolerance grows with the expected value: 1e-12 at 1e6 allows about 1e-6, while at 0
        // it is the bare tolerance.
        EXPECT_NEAR(got[k], want[k], tolerance * (1.0 + std::fabs(want[k]))) << "axis " << k;
    }
}

TEST(ObjectLibraryRecordsTest, RowsFollowTheirColumns)
{
    using Template = CRyLayerLibraryTablesBase::TemplateRow;
    using Item = CRyLayerLibraryTablesBase::ItemRow;
    // The fields are listed in the order of the columns, so a change to a row has to be made in
    // its columns and here together.
    EXPECT_TRUE(recordFollowsColumns(CRyLayerLibraryTablesBase::TEMPLATE_COLUMNS, sizeof(Template),
                                     {RY_RECORD_FIELD(Template, templateId), RY_RECORD_FIELD(Template, entry)}));
    EXPECT_TRUE(recordFollowsColumns(CRyLayerLibraryTablesBase::ITEM_COLUMNS, sizeof(Item),
                                     {RY_RECORD_FIELD(Item, itemId), RY_RECORD_FIELD(Item, templateId),
                                      RY_RECORD_FIELD(Item, indexed), RY_RECORD_FIELD(Item, dataset)}));
}

TEST_F(ObjectLibraryLayerTest, NoPositionUntilTheInterfaceIsAskedFor)
{
    int otherId = 0;
    // Made directly through the world, since the fixture's own layer was already asked for its
    // interface in SetUp. It joins no scene and is left to the shut-down.
    ASSERT_EQ(world->createLayer(BRyLayer::TYPE_OBJECT_LIBRARY, &otherId, __FILE__, __LINE__), 0);
    BRyLayer* other = world->findLayer(otherId);
    // The odd starting values show that refused calls write 0 to their outputs and do not leave
    // them alone.
    int count = 7;
    int index = 7;
    int renderer = 7;
    EXPECT_EQ(other->getIndexCount(&count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(other->getIndex(0, &index, &renderer), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(renderer, 0);
    IRyLayerInterface* first = other->getInterface(2);
    ASSERT_NE(first, nullptr);
    // Asking again must give the same object and, as the count of 1 below shows, no second index
    // position.
    EXPECT_EQ(other->getInterface(2), first);
    EXPECT_EQ(other->getIndexCount(&count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(other->getIndex(1, &index, &renderer), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(other->getInterface(3), nullptr);
    // Of all the refused calls above only one leaves a report.
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearErrors();
}

TEST_F(ObjectLibraryLayerTest, TemplateIdsRunPerLayerAndAreNeverGivenTwice)
{
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        int id = 0;
        ASSERT_EQ(objects->createObjectTemplate(&id), 0);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    // The highest id is deleted on purpose: a layer that took the highest living id plus one would
    // hand out 3 again.
    ASSERT_EQ(objects->deleteObjectTemplate(3), 0);
    int next = 0;
    ASSERT_EQ(objects->createObjectTemplate(&next), 0);
    EXPECT_EQ(next, 4);
    // Gone templates answer 1 with reports.
    EXPECT_EQ(objects->deleteObjectTemplate(3), 1);
    EXPECT_FALSE(host.errors().empty());
    host.clearErrors();
}

// A new object is at the origin and tells the windows, but is drawn and
// picked only once it was placed.
TEST_F(ObjectLibraryLayerTest, NewObjectIsAnnouncedButIndexedOnlyOncePlaced)
{
    const int templateId = tetrahedron();
    const int serial = world->nextSerial();
    const int objectId = createObject(templateId);
    // Reading the serial uses one up, so the object gets the next. Object ids thus come from the
    // world's counter, unlike template ids, which start at 1 in each layer.
    EXPECT_EQ(objectId, serial + 1);
    ASSERT_EQ(noticeTexts(), (std::vector<std::string>{"createObject"}));
    // Even without a place the notice carries a box, that of the template at the origin.
    expectNear(heard->notices[0].minimum, {0, 0, 0});
    expectNear(heard->notices[0].maximum, {1, 1, 1});
    EXPECT_EQ(indexed(objectId), nullptr);
    int ofObject = 0;
    ASSERT_EQ(objects->getObjectTemplate(objectId, &ofObject), 0);
    EXPECT_EQ(ofObject, templateId);

    // Cleared so that index 0 below is the notice of the placement.
    heard->notices.clear();
    const double location[3] = {10, 20, 30};
    ASSERT_EQ(objects->setLocation(objectId, location), 0);
    // Never placed before: no old box to redraw.
    ASSERT_EQ(noticeTexts(), (std::vector<std::string>{"setLocation (new)"}));
    expectNear(heard->notices[0].minimum, {10, 20, 30});
    ASSERT_NE(indexed(objectId), nullptr);
    double stored[3];
    ASSERT_EQ(objects->getLocation(objectId, stored), 0);
    EXPECT_EQ((Box{stored[0], stored[1], stored[2]}), (Box{10, 20, 30}));
}

// Rotation acts first, then the scale along the layer's axes, then the
// location; far from the world's zero the object draws around its location
// as origin.
TEST_F(ObjectLibraryLayerTest, PlacementRotatesThenScalesThenMoves)
{
    const int objectId = createObject(tetrahedron());
    const double location[3] = {1.0e6 + 0.25, -2.0e6, 7.5};
    const float axis[3] = {0, 0, 1};
    const float scale[3] = {2, 1, 1};
    ASSERT_EQ(objects->setLocation(objectId, location), 0);
    // Without the notice of setLocation the list starts at the rotation: 0 and 1 are its notices,
    // 2 and 3 those of the scale. Number 3 holds the box after scaling, whatever its text says.
    heard->notices.clear();
    ASSERT_EQ(objects->setRotation(objectId, axis, 90.0f), 0);
    ASSERT_EQ(objects->setScale(objectId, scale), 0);
    // Both scale notices carry the same text.
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"setRotation (old)", "setRotation (new)", "setScale (old)",
                                                       "setScale (old)"}));
    // The tetrahedron turned: x from -1 to 0, y from 0 to 1; then x doubled.
    expectNear(heard->notices[3].minimum, {location[0] - 2, location[1], location[2]}, 1e-12);
    // The order shows in the numbers: a quarter turn takes (0, 1, 0) to (-1, 0, 0), and doubling x
    // gives -2. Scaling first would double (1, 0, 0) and turn it to (0, 2, 0), so the box would
    // reach 2 in y and only -1 in x.
    expectNear(heard->notices[3].maximum, {location[0], location[1] + 1, location[2] + 1}, 1e-12);

    BRyDataset* object = indexed(objectId);
    ASSERT_NE(object, nullptr);
    RecordingStd3d drawing;
    ASSERT_EQ(object->draw(&drawing), 0);
    // The large location travels as the double origin, so the float corners checked below stay
    // small and keep their precision.
    EXPECT_EQ(drawing.currentOrigin(), (Double3{location[0], location[1], location[2]}));
    // Template point (0, 1, 0) of the first triangle lands at location + (-2, 0, 0).
    const triangle3D_t& first = drawing.calls().at(1).triangles.at(0);
    EXPECT_NEAR(first.position[1][0], -2.0f, 1e-6);
    EXPECT_NEAR(first.position[1][1], 0.0f, 1e-6);
    EXPECT_EQ(drawing.triangleCount(), 4u);
    RecordingStd3d edges;
    // Asking for edges succeeds but draws nothing for these objects.
    EXPECT_EQ(object->drawEdges(&edges, 1, 1), 0);
    EXPECT_EQ(edges.callCount(), 0u);
}

TEST_F(ObjectLibraryLayerTest, StateChangesRedrawOnlyWhenTheStateChanges)
{
    const int objectId = createObject(tetrahedron());
    heard->notices.clear();
    int block = 0;
    // State blocks are made by the layer's renderer, while the state of an object within a block
    // is set through the layer.
    IRyRendererInterfacePresentation* renderer =
        IRyRendererInterfacePresentation::cast(host.services(), world->findRenderer(rendererId)->getInterface(2));
    ASSERT_EQ(renderer->createStateBlock(&block), 0);
    // An object nobody has set a state for counts as state 0, so setting 0 changes nothing and no
    // window is told.
    ASSERT_EQ(objects->setState(block, objectId, 0), 0);
    EXPECT_TRUE(heard->notices.empty());
    ASSERT_EQ(objects->setState(block, objectId, 2), 0);
    ASSERT_EQ(noticeTexts(), (std::vector<std::string>{"setState"}));
    // The object was never placed, yet its change of state is announced, with the template's box
    // at the origin.
    expectNear(heard->notices[0].maximum, {1, 1, 1});
    int state = 0;
    ASSERT_EQ(objects->getState(block, objectId, &state), 0);
    EXPECT_EQ(state, 2);
    // An unknown object is refused with 1 and a single report.
    EXPECT_EQ(objects->setState(block, objectId + 99, 1), 1);
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearErrors();
}

TEST_F(ObjectLibraryLayerTest, DeletedObjectsLeaveTheIndexAndPlacedOnesTellTheWindows)
{
    const int templateId = tetrahedron();
    const int placed = createObject(templateId);
    const int unplaced = createObject(templateId);
    const double location[3] = {5, 5, 5};
    ASSERT_EQ(objects->setLocation(placed, location), 0);
    heard->notices.clear();
    ASSERT_EQ(objects->deleteObject(unplaced), 0);
    // An object that was never placed was not drawn either, so its deletion leaves nothing to
    // redraw and stays silent.
    EXPECT_TRUE(heard->notices.empty());
    ASSERT_EQ(objects->deleteObject(placed), 0);
    ASSERT_EQ(noticeTexts(), (std::vector<std::string>{"deleteObject"}));
    // The notice carries the box at the object's last place, as that is the area to redraw.
    expectNear(heard->notices[0].minimum, {5, 5, 5});
    EXPECT_TRUE(indexedItems(indexId).empty());
    EXPECT_EQ(objects->deleteObject(placed), 1);
    int none = 5;
    EXPECT_EQ(objects->getObjectTemplate(placed, &none), 1);
    // The refused call overwrites the 5 with 0, so a caller never reads a stale template id.
    EXPECT_EQ(none, 0);
    EXPECT_EQ(host.errors().size(), 2u);
    host.clearErrors();
}

// A template in use stays (the call still answers 0) and cannot change its
// geometry; once its last object is gone it can be deleted.
TEST_F(ObjectLibraryLayerTest, TemplateInUseStaysAndIsFrozen)
{
    const int templateId = tetrahedron();
    const int objectId = createObject(templateId);
    // Existing objects took their box from this geometry, so once the first is created no more
    // triangles are accepted.
    EXPECT_EQ(objects->addTriangles(templateId, 4, CORNER), 1);
    EXPECT_EQ(host.printedText(), "**Error; cant change object after use\n");
    host.clearPrinted();
    host.clearErrors();
    // The answer alone does not tell that the template stayed; the report and the successful
    // material lookup below do.
    EXPECT_EQ(objects->deleteObjectTemplate(templateId), 0);
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearErrors();
    int material = 0;
    EXPECT_EQ(objects->getObjectTemplateMaterial(templateId, &material), 0);
    ASSERT_EQ(objects->deleteObject(objectId), 0);
    EXPECT_EQ(objects->deleteObjectTemplate(templateId), 0);
    EXPECT_EQ(objects->getObjectTemplateMaterial(templateId, &material), 1);
    host.clearErrors();
}

TEST_F(ObjectLibraryLayerTest, ObjectsTakeTheirTemplatesMaterialWhenMade)
{
    const int templateId = tetrahedron();
    ASSERT_EQ(objects->setObjectTemplateMaterial(templateId, 12), 0);
    // A template's material can be set once. The second call is refused even though no object uses
    // the template yet, and 12 stays.
    EXPECT_EQ(objects->setObjectTemplateMaterial(templateId, 13), 1);
    host.clearPrinted();
    host.clearErrors();
    int material = 0;
    ASSERT_EQ(objects->getObjectTemplateMaterial(templateId, &material), 0);
    EXPECT_EQ(material, 12);
    const int objectId = createObject(templateId);
    const double location[3] = {0, 0, 0};
    // Placed only so that the index yields its dataset, which is where the material of the object
    // is read.
    ASSERT_EQ(objects->setLocation(objectId, location), 0);
    EXPECT_EQ(indexed(objectId)->materialId(), 12);
}

// An object without a box (a template without vertices) is refused and
// kept nowhere, so its template can still be deleted; bad placements change
// nothing and tell nobody.
TEST_F(ObjectLibraryLayerTest, RefusedObjectsAndPlacementsKeepNothing)
{
    int empty = 0;
    ASSERT_EQ(objects->createObjectTemplate(&empty), 0);
    // Marks the world's counter before the refused creation, for the comparison below.
    const int serial = world->nextSerial();
    int objectId = 5;
    EXPECT_EQ(objects->createObject(&objectId, empty), 1);
    EXPECT_EQ(objectId, 0);
    EXPECT_EQ(host.printedText(), "**Error: invalid bounding box size\n");
    // The refused creation used up serial + 1 and this call takes serial + 2: a number once taken
    // is not given back.
    EXPECT_EQ(world->nextSerial(), serial + 2);
    EXPECT_TRUE(heard->notices.empty());
    // Succeeds only if the refused object left no reference to its template.
    EXPECT_EQ(objects->deleteObjectTemplate(empty), 0);
    int material = 0;
    EXPECT_EQ(objects->getObjectTemplateMaterial(empty, &material), 1);
    EXPECT_EQ(objects->createObject(&objectId, 999), 1);
    host.clearPrinted();
    host.clearErrors();

    // Despite the name this object is created but not placed. Each placement below is refused, so
    // it must still be missing from the index at the end.
    const int placed = createObject(tetrahedron());
    heard->notices.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const float finf = std::numeric_limits<float>::infinity();
    const double badLocation[3] = {0, nan, 0};
    const float badAxis[3] = {0, 0, fnan};
    const float axis[3] = {0, 0, 1};
    const float badScale[3] = {1, finf, 1};
    EXPECT_EQ(objects->setLocation(placed, badLocation), 1);
    EXPECT_EQ(objects->setLocation(placed, nullptr), 1);
    EXPECT_EQ(objects->setRotation(placed, badAxis, 10.0f), 1);
    EXPECT_EQ(objects->setRotation(placed, axis, fnan), 1);
    EXPECT_EQ(objects->setScale(placed, badScale), 1);
    EXPECT_EQ(objects->setScale(placed + 50, axis), 1);
    // Six refused calls and six reports, one for each.
    EXPECT_EQ(host.errors().size(), 6u);
    host.clearErrors();
    EXPECT_TRUE(heard->notices.empty());
    EXPECT_EQ(indexed(placed), nullptr);
    // Geometry that is not finite, or missing, is refused whole.
    float badCorner[1][9] = {{0, 0, 0, 1, 0, 0, 0, fnan, 1}};
    int other = 0;
    ASSERT_EQ(objects->createObjectTemplate(&other), 0);
    EXPECT_EQ(objects->addTriangles(other, 1, badCorner), 1);
    // A null pointer is refused when a count is given, but with a count of 0, as in the next call,
    // there is nothing to read and it is accepted.
    EXPECT_EQ(objects->addLines(other, 2, nullptr), 1);
    EXPECT_EQ(objects->addTexturedTriangles(other, 0, nullptr), 0);
    host.clearErrors();
    // Still refused for want of a box, which shows that the bad triangle added none of its
    // corners, not even the finite ones.
    EXPECT_EQ(objects->createObject(&objectId, other), 1);
    host.clearPrinted();
    host.clearErrors();
}

// Whichever allocation or table call fails, templates and objects are
// whole or not there, and placed objects never stay in the index once
// deleted.
TEST_F(ObjectLibraryLayerTest, FailuresOnEveryPathKeepNothingHalfStored)
{
    // The octree's root is made once.
    const double origin[3] = {0, 0, 0};
    // One object is placed and deleted beforehand, so the growth that happens only once is over
    // and each round below starts from the same state.
    const int warm = createObject(tetrahedron());
    ASSERT_EQ(objects->setLocation(warm, origin), 0);
    ASSERT_EQ(objects->deleteObject(warm), 0);
    forEachRefusal([&] {
        // Taken anew in each round, so a block lost in one round is blamed on that round and not
        // on the later ones.
        const std::size_t blocks = blocksOutsideTheIndex();
        // The whole life of one object, each step allowed to fail.
        int templateId = 0;
        int objectId = 0;
        // Each step runs only if the one before succeeded, so a refusal early on skips the rest
        // and the clean-up below follows the same flags.
        const bool made = objects->createObjectTemplate(&templateId) == 0;
        const bool filled = made && objects->addTriangles(templateId, 4, CORNER) == 0;
        const bool created = filled && objects->createObject(&objectId, templateId) == 0;
        const double location[3] = {3, 4, 5};
        if (created) {
            // The answer is ignored because both outcomes are allowed: placed or not, the object
            // must be deletable and the index empty afterwards.
            objects->setLocation(objectId, location);
        }
        // Faults are lifted here already, since the checks and deletions below call the host
        // themselves and have to succeed.
        host.clearAllocationFailures();
        host.clearTableFailures();
        // An id is written exactly when the call answers 0; a refused creation must not leave a
        // number that leads nowhere.
        EXPECT_EQ(templateId != 0, made);
        EXPECT_EQ(objectId != 0, created);
        if (created) {
            ASSERT_EQ(objects->deleteObject(objectId), 0);
        }
        EXPECT_TRUE(indexedItems(indexId).empty());
        if (made) {
            ASSERT_EQ(objects->deleteObjectTemplate(templateId), 0);
            int material = 0;
            EXPECT_EQ(objects->getObjectTemplateMaterial(templateId, &material), 1);
        }
        // Back to the count from the start of the round, so a failed step released what it had
        // taken.
        EXPECT_EQ(blocksOutsideTheIndex(), blocks);
    });
}

// A template deletion the host refuses halfway leaves the template whole
// and usable; one that goes through leaves no row behind.
TEST_F(ObjectLibraryLayerTest, RefusedTemplateDeletionLeavesTheTemplateWhole)
{
    // Has a loop of its own in place of forEachRefusal, because only the deletion may be refused
    // and the creation before it has to succeed in every round.
    for (long failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        int templateId = 0;
        ASSERT_EQ(objects->createObjectTemplate(&templateId), 0);
        ASSERT_EQ(objects->addTriangles(templateId, 4, CORNER), 0);
        // Counting starts right before the deletion, so round 1 refuses its first table call,
        // round 2 its second, and so on.
        const long before = host.tableCalls();
        host.failTableCall(failing);
        // A refused lookup answers 1, a refused removal 0: either way the
        // template is whole or gone.
        objects->deleteObjectTemplate(templateId);
        // Read before the lookups below make table calls of their own, which would make it seem
        // that the refusal was reached.
        const bool reached = host.tableCalls() - before >= failing;
        host.clearTableFailures();
        host.clearErrors();
        int material = 0;
        if (objects->getObjectTemplateMaterial(templateId, &material) == 0) {
            // Still there, so still whole: it makes objects that are placed.
            int objectId = 0;
            // Creating and placing an object needs the template's geometry and rows, so success
            // here shows more than a lookup would. The object has to go again before the template
            // can.
            ASSERT_EQ(objects->createObject(&objectId, templateId), 0);
            const double location[3] = {1, 2, 3};
            ASSERT_EQ(objects->setLocation(objectId, location), 0);
            ASSERT_EQ(objects->deleteObject(objectId), 0);
            ASSERT_EQ(objects->deleteObjectTemplate(templateId), 0);
            EXPECT_EQ(objects->getObjectTemplateMaterial(templateId, &material), 1);
        }
        host.clearErrors();
        // The deletion finished in fewer calls than the number to refuse, so each of its table
        // calls has had its turn.
        if (!reached) {
            break;
        }
    }
}

// An object whose index has gone stays until the layer goes, which frees it.
TEST_F(ObjectLibraryLayerTest, ObjectOfAGoneIndexStaysUntilTheLayerGoes)
{
    const int objectId = createObject(tetrahedron());
    const double location[3] = {1, 1, 1};
    ASSERT_EQ(objects->setLocation(objectId, location), 0);
    // Takes the index away while the layer and its placed object still live.
    ASSERT_EQ(world->deleteIndex(indexId), 0);
    host.clearPrinted();
    // The object cannot be taken out of an index that is gone, so the deletion is refused and the
    // object keeps its location, as the next check shows.
    EXPECT_EQ(objects->deleteObject(objectId), 1);
    double stored[3];
    EXPECT_EQ(objects->getLocation(objectId, stored), 0);
    // The layer frees the object after all; the tear-down's check for live blocks would show it if
    // not.
    ASSERT_EQ(world->deleteLayer(layerId), 0);
    host.clearPrinted();
    host.clearErrors();
}

TEST_F(ObjectLibraryLayerTest, DeletingTheLayerTellsOfPlacedObjectsAndEmptiesAnIndexThatOutlivesIt)
{
    const int templateId = tetrahedron();
    const int placed = createObject(templateId);
    // Never placed and its id not kept; it is there to show that it adds no notice when the layer
    // goes.
    createObject(templateId);
    const double location[3] = {2, 2, 2};
    ASSERT_EQ(objects->setLocation(placed, location), 0);
    heard->notices.clear();
    deleteLayerBeforeItsIndex(layerId, indexId, rendererId);
    // Two objects go with the layer but only the placed one is announced, just as when objects are
    // deleted one by one.
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"deleteObject"}));
}

TEST_F(ObjectLibraryLayerTest, MaterialSlotsReachTheRendererUnchanged)
{
    int presentation = 0;
    int material = 0;
    ASSERT_EQ(objects->createPresentation(&presentation, __FILE__, __LINE__), 0);
    ASSERT_EQ(objects->createMaterial(&material, 0, 0), 0);
    // The four bytes all differ, so a swapped or dropped byte would show when the colour is read
    // back.
    const std::uint32_t colour = 0x11223344u;
    ASSERT_EQ(objects->setMaterialColor(presentation, material, 1, &colour), 0);
    ASSERT_EQ(objects->setMaterialShininess(presentation, material, 1, 17), 0);
    ASSERT_EQ(objects->setMaterialLighting(presentation, material, 1, 1), 0);
    ASSERT_EQ(objects->setMaterialFog(presentation, material, 1, 1), 0);
    // The results start at 0 and each value set is not 0, so a getter that answers 0 without
    // writing anything is caught.
    std::uint32_t c = 0;
    std::int32_t shininess = 0;
    std::uint8_t lighting = 0;
    std::uint8_t fog = 0;
    EXPECT_EQ(objects->getMaterialColor(presentation, material, 1, &c), 0);
    EXPECT_EQ(objects->getMaterialShininess(presentation, material, 1, &shininess), 0);
    EXPECT_EQ(objects->getMaterialLighting(presentation, material, 1, &lighting), 0);
    EXPECT_EQ(objects->getMaterialFog(presentation, material, 1, &fog), 0);
    EXPECT_EQ(c, colour);
    EXPECT_EQ(shininess, 17);
    EXPECT_EQ(lighting, 1);
    EXPECT_EQ(fog, 1);
    EXPECT_EQ(objects->deletePresentation(presentation), 0);
    host.clearErrors();
}

// Through the picking device: only placed objects are met, at their place;
// deleted ones never.
TEST_F(ObjectLibraryLayerTest, PicksMeetPlacedObjectsOnly)
{
    int presentation = 0;
    int material = 0;
    ASSERT_EQ(objects->createPresentation(&presentation, __FILE__, __LINE__), 0);
    ASSERT_EQ(objects->createMaterial(&material, 0, 0), 0);
    const std::uint32_t colour = 0xff0000ffu;
    ASSERT_EQ(objects->setMaterialColor(presentation, material, 0, &colour), 0);
    const int templateId = tetrahedron();
    // Set before any object is made, since objects take over the material of their template at
    // creation.
    ASSERT_EQ(objects->setObjectTemplateMaterial(templateId, material), 0);
    const int placed = createObject(templateId);
    const int unplaced = createObject(templateId);
    const int deleted = createObject(templateId);
    const double inside[3] = {4, 4, 4};
    ASSERT_EQ(objects->setLocation(placed, inside), 0);
    // Stands at the same place as the living object and has the same shape, so if it were left in
    // the index it would be hit along with it.
    ASSERT_EQ(objects->setLocation(deleted, inside), 0);
    ASSERT_EQ(objects->deleteObject(deleted), 0);
    (void)unplaced;

    LayerPick picking(host.services(), world);
    ASSERT_TRUE(picking.isValid());
    // A pixel of 0.01 makes the unit-sized tetrahedron 100 pixels wide.
    picking.lookDown(0.01, 1.0);
    // The box takes in the origin as well, where the unplaced object would be. Its absence from
    // the hits therefore comes from not being in the index and not from the choice of box.
    const double minimum[3] = {-1, -1, -1};
    const double maximum[3] = {10, 10, 10};
    picking.pick({{layerId, presentation, 0}}, minimum, maximum);
    EXPECT_EQ(picking.hitItems(), (std::set<int>{placed}));
    for (const qvettest::PickEvent* event : picking.recorder.eventsOf(qvettest::PickEvent::Triangle)) {
        for (const auto& p : event->points) {
            for (int k = 0; k < 3; ++k) {
                // Location 4 plus template corners from 0 to 1 gives 4 to 5 on each axis, so the
                // points are reported in world coordinates.
                EXPECT_GE(p[k], 4.0 - 1e-6);
                EXPECT_LE(p[k], 5.0 + 1e-6);
            }
        }
    }
}

} // namespace
