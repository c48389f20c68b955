/*
 * Drives a symbol library layer through its interface and checks the result from several sides:
 * return codes and out parameters, the items in the layer's index, the notices heard, and the
 * errors and text the host collected. The usual path is maximum scale, template, geometry, symbol,
 * location, and a symbol reaches the index only at the last step. Since errors, printed text and
 * notices pile up in shared fixture objects, tests clear them between steps so that each count
 * covers one step. Later tests let allocations fail, delete index and layer in unusual orders, and
 * pick symbols at two pixel sizes.
 */
#include "BRyDataset.h"
#include "BRyLayer.h"
#include "BRyRenderer.h"
#include "IRyLayerInterfaceSymbolLibrary.h"
#include "IRyRendererInterfacePresentation.h"
#include "core/CRyWorld.h"
#include "standard/layers/CRyLayerSymbolLibrary.h"
#include "standard/layers/CRySymbolTemplate.h"
#include "tests/standard/layers/LayerFixture.h"
#include "tests/standard/layers/LayerPick.h"
#include "tests/support/RecordingStd3d.h"
#include "tests/support/SceneAccess.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using qvettest::Double3;
using qvettest::RecordingStd3d;
using qvettest::Std3dOperation;

using Box = std::array<double, 3>;

// A triangle spanning x from -5 to 3 and y from -2 to 4.
const double ARROW[1][6] = {{-5, -2, 3, -2, 0, 4}};

// Gives each test one layer of its own with its interface, index and renderer ids already looked
// up, and with no errors or notices left over from that preparation.
class SymbolLibraryLayerTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        layerId = createLayer(BRyLayer::TYPE_SYMBOL_LIBRARY);
        layer = findLayer(layerId);
        ASSERT_NE(layer, nullptr);
        // The interface is requested before getIndex, because a layer nobody has asked for it yet
        // has no index and getIndex would return 1; SceneAttachBindsTheLayersOwnPresentation shows
        // that state.
        symbols = IRyLayerInterfaceSymbolLibrary::cast(host.services(), layer->getInterface(3));
        ASSERT_NE(symbols, nullptr);
        ASSERT_EQ(layer->getIndex(0, &indexId, &rendererId), 0);
        host.clearErrors();
        // Binding the layer's presentation in the scene redrew its windows.
        heard->notices.clear();
    }

    // The static cast holds because SetUp created the layer as TYPE_SYMBOL_LIBRARY. It opens the
    // way to maximumScale, findSymbol and presentationId, which the tests read beside the
    // interface.
    CRyLayerSymbolLibrary& symbolLayer() { return *static_cast<CRyLayerSymbolLibrary*>(layer); }

    IRyRendererInterfacePresentation* renderer()
    {
        // Looked up by id on each call, so no renderer pointer is kept that could outlast the
        // renderer.
        return IRyRendererInterfacePresentation::cast(host.services(), world->findRenderer(rendererId)->getInterface(2));
    }

    // A template of the arrow under the maximum scale given; its id.
    int arrow(double maximumScale = 2.0)
    {
        // The scale is set only while it still reads 0, since setSymbolMaxScale is refused once a
        // template exists. On a later call the argument is therefore ignored: arrow(2.5) after
        // arrow() still works under 2.0.
        if (symbolLayer().maximumScale() == 0.0) {
            EXPECT_EQ(symbols->setSymbolMaxScale(maximumScale), 0);
        }
        int templateId = 0;
        EXPECT_EQ(symbols->createSymbolTemplate(&templateId), 0);
        EXPECT_EQ(symbols->addTriangles(templateId, 1, ARROW), 0);
        return templateId;
    }

    // The new symbol has no location, so it is not in the index until the test calls
    // setSymbolLocation.
    int createSymbol(int templateId)
    {
        int symbolId = 0;
        EXPECT_EQ(symbols->createSymbol(&symbolId, templateId), 0);
        EXPECT_NE(symbolId, 0);
        return symbolId;
    }


    // Reads the index anew on each call, so a result taken before a move or deletion does not show
    // it.
    std::vector<IndexedItem> items() { return indexedItems(indexId); }

    int layerId = 0;
    int indexId = 0;
    int rendererId = 0;
    // Belongs to the world. A test that calls world->deleteLayer(layerId) must not use it, or
    // symbolLayer(), afterwards.
    BRyLayer* layer = nullptr;
    IRyLayerInterfaceSymbolLibrary* symbols = nullptr;
};

TEST_F(SymbolLibraryLayerTest, MaximumScaleComesFirstAndIsFixedByTheFirstTemplate)
{
    // Starting from 7 makes the 0 expected below prove that the refused call wrote the out
    // parameter.
    int templateId = 7;
    EXPECT_EQ(symbols->createSymbolTemplate(&templateId), 1);
    EXPECT_EQ(templateId, 0);
    EXPECT_EQ(host.printedText(), "Symbol layer: set max scale before creating templates\n");
    // This refusal is only printed, whereas the bad scales below are only counted as errors, one
    // for each of the three values.
    EXPECT_TRUE(host.errors().empty());
    host.clearPrinted();

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {nan, std::numeric_limits<double>::infinity(), -1.0}) {
        EXPECT_EQ(symbols->setSymbolMaxScale(bad), 1);
    }
    EXPECT_EQ(host.errors().size(), 3u);
    host.clearErrors();
    EXPECT_EQ(symbols->setSymbolMaxScale(3.0), 0);
    // Until the first template exists the scale may be replaced, so 2.0 takes the place of 3.0 and
    // is the value still found at the end.
    EXPECT_EQ(symbols->setSymbolMaxScale(2.0), 0);
    ASSERT_EQ(symbols->createSymbolTemplate(&templateId), 0);
    EXPECT_EQ(templateId, 1);
    ASSERT_EQ(symbols->deleteSymbolTemplate(templateId), 0);
    // Even with every template gone.
    EXPECT_EQ(symbols->setSymbolMaxScale(5.0), 1);
    EXPECT_EQ(host.printedText(), "**ERROR: setSymbolMaxScale(), too late now, objects created");
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(symbolLayer().maximumScale(), 2.0);
    host.clearPrinted();

    // Ids go on from the last one given.
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(symbols->createSymbolTemplate(&templateId), 0);
        ids.push_back(templateId);
    }
    // Id 1 was given and deleted above, and the sequence still starts at 2: a freed id is not
    // handed out again.
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4}));
}

TEST_F(SymbolLibraryLayerTest, CornersAreSharedOnlyWhenExactlyEqual)
{
    // The arrow fills vertices 0 (-5, -2), 1 (3, -2) and 2 (0, 4); the indices checked below build
    // on this order.
    const int templateId = arrow();
    // The step is taken in float because the template stores floats. The next double above 3 would
    // round back to 3 and be shared with vertex 1.
    const double bitOff = std::nextafter(3.0f, 4.0f);
    const double more[2][6] = {{-5, -2, 3, -2, 9, 9}, {bitOff, -2, 0, 4, 9, 9}};
    ASSERT_EQ(symbols->addTriangles(templateId, 2, more), 0);
    const double line[1][4] = {{9, 9, -5, -2}};
    ASSERT_EQ(symbols->addLines(templateId, 1, line), 0);
    const CRySymbolTemplate* shape = symbolLayer().findSymbol(createSymbol(templateId))->symbolTemplate();
    // Beyond the arrow's three, (9, 9) becomes vertex 3 and (bitOff, -2) vertex 4. The line adds
    // none, since lines and triangles draw on the same vertex list: its ends are 3 and 0.
    ASSERT_EQ(shape->vertices().count(), 5);
    EXPECT_EQ(shape->triangles()[1].vertex[0], 0);
    EXPECT_EQ(shape->triangles()[1].vertex[1], 1);
    EXPECT_EQ(shape->triangles()[1].vertex[2], 3);
    EXPECT_EQ(shape->triangles()[2].vertex[0], 4);
    EXPECT_EQ(shape->lines()[0].vertex[0], 3);
    EXPECT_EQ(shape->lines()[0].vertex[1], 0);
}

// A template holds 32767 distinct vertices; a call that would add the
// 32768th is refused whole.
TEST_F(SymbolLibraryLayerTest, VertexLimitRefusesTheWholeCall)
{
    // Built without a layer, so the template's own float methods are called directly and no
    // maximum scale is needed.
    CRySymbolTemplate shape(host.services(), 0);
    std::vector<std::array<float, 4>> lines;
    // Line i runs from (i, 0) to (i, 1), so no two ends coincide and 16383 lines give 32766
    // vertices, one below the limit.
    for (int i = 0; i < 16383; ++i) {
        lines.push_back({static_cast<float>(i), 0.0f, static_cast<float>(i), 1.0f});
    }
    ASSERT_EQ(shape.addLines(16383, reinterpret_cast<const float(*)[4]>(lines.data())), 0);
    ASSERT_EQ(shape.vertices().count(), 32766);
    // The first line needs two new vertices and would reach 32768. The second uses known points
    // and would fit alone, but must not be stored either.
    const float twoNew[2][4] = {{-1, 0, -2, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(shape.addLines(2, twoNew), 1);
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearErrors();
    EXPECT_EQ(shape.vertices().count(), 32766);
    EXPECT_EQ(shape.lines().count(), 16383);
    // One new end and one known end fill the last free place, which has index 32766.
    const float oneNew[1][4] = {{-1, 0, 0, 0}};
    ASSERT_EQ(shape.addLines(1, oneNew), 0);
    EXPECT_EQ(shape.vertices().count(), 32767);
    EXPECT_EQ(shape.lines()[16383].vertex[0], 32766);
    // At the limit a call still succeeds when its ends, here (5, 0) and (7, 1), are already
    // stored.
    const float existing[1][4] = {{5, 0, 7, 1}};
    EXPECT_EQ(shape.addLines(1, existing), 0);
}

// With maximum scale 2, a template spanning x from -5 to 3 and y from -2 to
// 4 gets the box location +- 2 sqrt(25 + 16).
TEST_F(SymbolLibraryLayerTest, PlacedSymbolIsIndexedInTheBoxOfItsLargestSize)
{
    const int symbolId = createSymbol(arrow(2.0));
    // Creating a symbol neither indexes nor announces it; both wait for the first location.
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(heard->notices.empty());
    ASSERT_EQ(symbols->setSymbolLocation(symbolId, 100, -50, 1e6), 0);
    const std::vector<IndexedItem> found = items();
    ASSERT_EQ(found.size(), 1u);
    // The largest |x|, 5, and the largest |y|, 4, are combined although no corner has both, so r
    // is about 12.81. The farthest corner, (-5, -2), would give only 2 sqrt(29), about 10.77.
    const double r = 2.0 * std::sqrt(41.0);
    for (int k = 0; k < 3; ++k) {
        const double at = k == 0 ? 100 : k == 1 ? -50 : 1e6;
        // The tolerance grows with the coordinate: about 1e-9 near zero, but about 1e-3 at 1e6.
        EXPECT_NEAR(found[0].minimum[k], at - r, 1e-9 * (1 + std::fabs(at)));
        EXPECT_NEAR(found[0].maximum[k], at + r, 1e-9 * (1 + std::fabs(at)));
    }
    // Only the new place is redrawn on the first move: a point with the
    // template's pixel margins.
    ASSERT_EQ(noticeTexts(), (std::vector<std::string>{"setSymbolLocation (new)"}));
    const HeardNotice& notice = heard->notices[0];
    EXPECT_EQ(notice.type, 4);
    EXPECT_EQ(notice.layerId, layerId);
    EXPECT_EQ(notice.minimum, (Box{100, -50, 1e6}));
    // The margins are the template's own extents, not multiplied by the maximum scale of 2.
    EXPECT_EQ(notice.low, (std::array<float, 2>{-5, -2}));
    EXPECT_EQ(notice.high, (std::array<float, 2>{3, 4}));

    heard->notices.clear();
    // From the second move on, the place left behind needs redrawing too, and its notice comes
    // first. The index must still hold one item, moved rather than added again.
    ASSERT_EQ(symbols->setSymbolLocation(symbolId, 1, 2, 3), 0);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"setSymbolLocation (old)", "setSymbolLocation (new)"}));
    EXPECT_EQ(heard->notices[0].minimum, (Box{100, -50, 1e6}));
    EXPECT_EQ(heard->notices[1].minimum, (Box{1, 2, 3}));
    ASSERT_EQ(items().size(), 1u);
    double x = 0;
    double y = 0;
    double z = 0;
    ASSERT_EQ(symbols->getSymbolLocation(symbolId, &x, &y, &z), 0);
    EXPECT_EQ((Box{x, y, z}), (Box{1, 2, 3}));

    heard->notices.clear();
    ASSERT_EQ(symbols->deleteSymbol(symbolId), 0);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"deleteSymbol"}));
    EXPECT_TRUE(items().empty());
    // The symbol is gone, so both calls fail with one error each, and the lookup overwrites the 9
    // with 0.
    EXPECT_EQ(symbols->deleteSymbol(symbolId), 1);
    int templateId = 9;
    EXPECT_EQ(symbols->getSymbolTemplate(symbolId, &templateId), 1);
    EXPECT_EQ(templateId, 0);
    EXPECT_EQ(host.errors().size(), 2u);
    host.clearErrors();
}

// A symbol without extent has no box: its move still succeeds and is
// announced, and so are later moves and its deletion.
TEST_F(SymbolLibraryLayerTest, SymbolWithoutExtentIsAnnouncedButNeverIndexed)
{
    ASSERT_EQ(symbols->setSymbolMaxScale(1.0), 0);
    // A template without geometry is valid and can have symbols; it is their box that has size
    // zero.
    int empty = 0;
    ASSERT_EQ(symbols->createSymbolTemplate(&empty), 0);
    const int symbolId = createSymbol(empty);
    // The call returns 0 although the box is both printed and counted as an error, so a caller
    // cannot tell from the result that the symbol is not indexed.
    ASSERT_EQ(symbols->setSymbolLocation(symbolId, 1, 1, 1), 0);
    EXPECT_EQ(host.printedText(), "**Error: invalid bounding box size\n");
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearPrinted();
    host.clearErrors();
    EXPECT_TRUE(items().empty());
    ASSERT_EQ(symbols->setSymbolLocation(symbolId, 2, 2, 2), 0);
    host.clearPrinted();
    host.clearErrors();
    ASSERT_EQ(symbols->deleteSymbol(symbolId), 0);
    // The notices were not cleared between the steps. The first move gives one, the second an old
    // and a new, the deletion one: four in all.
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"setSymbolLocation (new)", "setSymbolLocation (old)",
                                                       "setSymbolLocation (new)", "deleteSymbol"}));
}

TEST_F(SymbolLibraryLayerTest, BadLocationsAndGeometryChangeNothing)
{
    const int templateId = arrow();
    const int symbolId = createSymbol(templateId);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(symbols->setSymbolLocation(symbolId, nan, 0, 0), 1);
    EXPECT_EQ(symbols->setSymbolLocation(symbolId, 0, std::numeric_limits<double>::infinity(), 0), 1);
    // No symbol has this id, so the location itself, which is valid, does not matter.
    EXPECT_EQ(symbols->setSymbolLocation(symbolId + 40, 0, 0, 0), 1);
    EXPECT_EQ(host.errors().size(), 3u);
    host.clearErrors();
    EXPECT_TRUE(heard->notices.empty());
    EXPECT_TRUE(items().empty());

    const double badCorner[1][6] = {{0, 0, 1, 0, nan, 1}};
    // 1e300 is finite as a double but beyond the range of float, in which corners are stored.
    const double tooLarge[1][4] = {{0, 0, 1e300, 0}};
    EXPECT_EQ(symbols->addTriangles(templateId, 1, badCorner), 1);
    EXPECT_EQ(symbols->addLines(templateId, 1, tooLarge), 1);
    // A null array with a positive count is refused, while the null array with count 0 below is
    // accepted.
    EXPECT_EQ(symbols->addTexturedTriangles(templateId, 2, nullptr), 1);
    EXPECT_EQ(symbols->addTriangles(templateId + 9, 1, ARROW), 1);
    EXPECT_EQ(host.errors().size(), 4u);
    host.clearErrors();
    // Zero and negative counts succeed and add nothing; with -3 even the corner that was refused
    // above does no harm.
    EXPECT_EQ(symbols->addLines(templateId, 0, nullptr), 0);
    EXPECT_EQ(symbols->addLines(templateId, -3, tooLarge), 0);
    // Three vertices are the arrow's own: neither the refused nor the empty calls left anything
    // behind.
    EXPECT_EQ(symbolLayer().findSymbol(symbolId)->symbolTemplate()->vertices().count(), 3);
}

TEST_F(SymbolLibraryLayerTest, SymbolsDrawTheirTemplateAroundTheirLocationUnderTheMaximumScale)
{
    const int templateId = arrow(2.5);
    // Each corner is x, y followed by its two texture coordinates, so the first is (0, 0) with
    // (0.25, 0.5).
    const double textured[1][12] = {{0, 0, 0.25, 0.5, 1, 0, 0.75, 0.5, 0, 1, 0.5, 1}};
    const double line[1][4] = {{-5, -2, 7, 7}};
    ASSERT_EQ(symbols->addTexturedTriangles(templateId, 1, textured), 0);
    ASSERT_EQ(symbols->addLines(templateId, 1, line), 0);
    const int symbolId = createSymbol(templateId);
    ASSERT_EQ(symbols->setSymbolLocation(symbolId, 10, 20, 30), 0);
    // The symbol is drawn through the dataset found in the index, so it must have been placed
    // first.
    BRyDataset* symbol = items().at(0).dataset;
    RecordingStd3d drawing;
    ASSERT_EQ(symbol->draw(&drawing), 0);
    EXPECT_EQ(drawing.describe(), "setOrigin drawTriangle2D drawTexturedTriangle2D drawLines2D");
    EXPECT_EQ(drawing.currentOrigin(), (Double3{10, 20, 30}));
    const auto& triangle = drawing.calls()[1];
    // The points go to the device in template units together with the maximum scale as size; they
    // are not multiplied by 2.5 beforehand.
    EXPECT_EQ(triangle.size, 2.5f);
    EXPECT_EQ(triangle.points2D, (std::vector<qvettest::Float2>{{-5, -2}, {3, -2}, {0, 4}}));
    const auto& tex = drawing.calls()[2];
    EXPECT_EQ(tex.points2D, (std::vector<qvettest::Float2>{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(tex.textureCoordinates2D, (std::vector<qvettest::Float2>{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1}}));
    const auto& lines = drawing.calls()[3];
    // The count is in points, not lines: one line gives 2.
    EXPECT_EQ(lines.count, 2);
    EXPECT_EQ(lines.points2D, (std::vector<qvettest::Float2>{{-5, -2}, {7, 7}}));
    RecordingStd3d edges;
    // Asking for edges is not a failure; it succeeds without a single device call.
    EXPECT_EQ(symbol->drawEdges(&edges, 1, 1), 0);
    EXPECT_EQ(edges.callCount(), 0u);
}

TEST_F(SymbolLibraryLayerTest, MaterialsAreTheLayersPresentationsInStateZero)
{
    int material = 0;
    ASSERT_EQ(symbols->createMaterial(&material, 0, 0), 0);
    const int presentation = symbolLayer().presentationId();
    // A real presentation has a positive id; a layer that is not yet initialised reports -1.
    ASSERT_GT(presentation, 0);
    std::uint8_t front = 0;
    ASSERT_EQ(symbols->getMaterialFrontBuffer(material, &front), 0);
    EXPECT_EQ(front, 1);
    const std::uint32_t colour = 0xff00ff00u;
    ASSERT_EQ(symbols->setMaterialColor(material, &colour), 0);
    ASSERT_EQ(symbols->setMaterialLineWidth(material, 4), 0);
    std::uint32_t stored = 0;
    std::int32_t width = 0;
    // Read back through the renderer's interface in state 0, so the colour must have reached the
    // presentation itself and not a copy in the layer.
    ASSERT_EQ(renderer()->getMaterialColor(presentation, material, 0, &stored), 0);
    ASSERT_EQ(symbols->getMaterialLineWidth(material, &width), 0);
    EXPECT_EQ(stored, colour);
    EXPECT_EQ(width, 4);

    // A template's material is set once; symbols keep the one they were
    // made with.
    const int templateId = arrow();
    // This symbol is made before the template has a material and so keeps 0, while the one made
    // afterwards takes the material over.
    const int before = createSymbol(templateId);
    ASSERT_EQ(symbols->setSymbolTemplateMaterial(templateId, material), 0);
    // The second id differs from the first, so the value read back below shows that the refused
    // call changed nothing.
    EXPECT_EQ(symbols->setSymbolTemplateMaterial(templateId, material + 1), 1);
    EXPECT_EQ(host.printedText(), "**Error; materialID already set\n");
    host.clearPrinted();
    host.clearErrors();
    int got = 0;
    ASSERT_EQ(symbols->getSymbolTemplateMaterial(templateId, &got), 0);
    EXPECT_EQ(got, material);
    const int after = createSymbol(templateId);
    EXPECT_EQ(symbolLayer().findSymbol(before)->materialId(), 0);
    EXPECT_EQ(symbolLayer().findSymbol(after)->materialId(), material);
}

TEST_F(SymbolLibraryLayerTest, TemplateInUseStaysUntilItsLastSymbolGoes)
{
    const int templateId = arrow();
    const int symbolId = createSymbol(templateId);
    // Returns 0 although the template stays; the error is the sign that it is in use. Code that
    // looks at the result alone would take it for deleted.
    EXPECT_EQ(symbols->deleteSymbolTemplate(templateId), 0);
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearErrors();
    int ofSymbol = 0;
    ASSERT_EQ(symbols->getSymbolTemplate(symbolId, &ofSymbol), 0);
    EXPECT_EQ(ofSymbol, templateId);
    // A template in use still takes geometry.
    const double line[1][4] = {{0, 0, 1, 1}};
    EXPECT_EQ(symbols->addLines(templateId, 1, line), 0);
    ASSERT_EQ(symbols->deleteSymbol(symbolId), 0);
    // Losing its last symbol does not remove the template by itself. This second request does, and
    // the third finds nothing and returns 1.
    EXPECT_EQ(symbols->deleteSymbolTemplate(templateId), 0);
    EXPECT_EQ(symbols->deleteSymbolTemplate(templateId), 1);
    host.clearErrors();
}

// Joining a scene binds the layer's own presentation in the scene
// context's state, even before anybody asked for the layer's interface:
// the index, renderer and presentation are made first.
TEST_F(SymbolLibraryLayerTest, SceneAttachBindsTheLayersOwnPresentation)
{
    const qvettest::SceneAccess scene(host.services(), world, sceneId, sceneContextId);
    ASSERT_TRUE(scene.complete());
    int bound = 0;
    ASSERT_EQ(scene.presentation->getLayerPresentation(layerId, 0, &bound), 0);
    EXPECT_EQ(bound, symbolLayer().presentationId());

    int otherId = 0;
    // Created directly in the world without asking for its interface, so unlike the fixture's
    // layer it starts with no index, renderer or presentation.
    ASSERT_EQ(world->createLayer(BRyLayer::TYPE_SYMBOL_LIBRARY, &otherId, __FILE__, __LINE__), 0);
    CRyLayerSymbolLibrary* other = static_cast<CRyLayerSymbolLibrary*>(world->findLayer(otherId));
    // The three fives show that the failing calls below write 0 into their out parameters.
    int count = 5;
    int index = 5;
    int renderer = 5;
    EXPECT_EQ(other->getIndexCount(&count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(other->getIndex(0, &index, &renderer), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(other->presentationId(), -1);
    heard->notices.clear();
    // Joining the scene is what initialises the layer; nothing else is called on it between the
    // failing and the succeeding checks.
    ASSERT_EQ(world->addLayerToScene(sceneId, otherId), 0);
    EXPECT_TRUE(other->isInitialised());
    ASSERT_GT(other->presentationId(), 0);
    // Each layer has a presentation of its own, so a change to one layer's materials does not
    // reach the other.
    EXPECT_NE(other->presentationId(), symbolLayer().presentationId());
    ASSERT_EQ(scene.presentation->getLayerPresentation(otherId, 0, &bound), 0);
    EXPECT_EQ(bound, other->presentationId());
    EXPECT_EQ(other->getIndexCount(&count), 0);
    EXPECT_EQ(count, 1);
    // A second context of the scene is given it too.
    int secondContext = 0;
    ASSERT_EQ(world->createSceneContext(sceneId, &secondContext, __FILE__, __LINE__), 0);
    const qvettest::SceneAccess second(host.services(), world, sceneId, secondContext);
    ASSERT_TRUE(second.complete());
    ASSERT_EQ(second.presentation->getLayerPresentation(otherId, 0, &bound), 0);
    EXPECT_EQ(bound, other->presentationId());
    // The context id is real but the scene id is not, so the attach is refused.
    EXPECT_EQ(other->sceneAttach(sceneId + 1000, sceneContextId), 1);
    EXPECT_EQ(world->deleteSceneContext(sceneId, secondContext), 0);
    host.clearErrors();
    host.clearPrinted();
}

// Whichever allocation or table call fails, templates and symbols are whole
// or not there, and deleted symbols never stay in the index.
TEST_F(SymbolLibraryLayerTest, FailuresOnEveryPathKeepNothingHalfStored)
{
    // Going once through a symbol's life first means that memory the layer keeps from then on is
    // not counted as lost below. It also sets the maximum scale, without which each
    // createSymbolTemplate in the loop would be refused.
    const int warm = createSymbol(arrow());
    ASSERT_EQ(symbols->setSymbolLocation(warm, 0, 0, 0), 0);
    ASSERT_EQ(symbols->deleteSymbol(warm), 0);
    forEachRefusal([&] {
        const std::size_t blocks = blocksOutsideTheIndex();
        int templateId = 0;
        int symbolId = 0;
        // Each step runs only if the one before succeeded, and the flags record how far the pass
        // came, so the clean-up undoes just that much.
        const bool made = symbols->createSymbolTemplate(&templateId) == 0;
        const bool filled = made && symbols->addTriangles(templateId, 1, ARROW) == 0;
        const bool created = filled && symbols->createSymbol(&symbolId, templateId) == 0;
        if (created) {
            // The result is ignored on purpose: placed or not, the symbol must be deletable and
            // leave the index empty.
            symbols->setSymbolLocation(symbolId, 3, 4, 5);
        }
        // The failures are switched off before checking, or the clean-up calls could be refused
        // themselves and hide what is tested.
        host.clearAllocationFailures();
        host.clearTableFailures();
        // An id is nonzero exactly when its call succeeded, so a failed creation must not leave an
        // id in the out parameter.
        EXPECT_EQ(templateId != 0, made);
        EXPECT_EQ(symbolId != 0, created);
        if (created) {
            ASSERT_EQ(symbols->deleteSymbol(symbolId), 0);
        }
        EXPECT_TRUE(items().empty());
        if (made) {
            ASSERT_EQ(symbols->deleteSymbolTemplate(templateId), 0);
            int material = 0;
            EXPECT_EQ(symbols->getSymbolTemplateMaterial(templateId, &material), 1);
        }
        // Whatever the pass allocated outside the index must be released again, however early it
        // was cut short.
        EXPECT_EQ(blocksOutsideTheIndex(), blocks);
    });
}

TEST_F(SymbolLibraryLayerTest, SymbolOfAGoneIndexStaysUntilTheLayerGoes)
{
    const int symbolId = createSymbol(arrow());
    ASSERT_EQ(symbols->setSymbolLocation(symbolId, 1, 1, 1), 0);
    // The index is taken away while it still holds the symbol, so deleteSymbol cannot complete its
    // removal and must keep the symbol rather than drop it halfway.
    ASSERT_EQ(world->deleteIndex(indexId), 0);
    host.clearPrinted();
    EXPECT_EQ(symbols->deleteSymbol(symbolId), 1);
    EXPECT_NE(symbolLayer().findSymbol(symbolId), nullptr);
    // The layer must still be deletable with that symbol inside.
    ASSERT_EQ(world->deleteLayer(layerId), 0);
    host.clearPrinted();
    host.clearErrors();
}

TEST_F(SymbolLibraryLayerTest, DeletingTheLayerEmptiesAnIndexThatOutlivesIt)
{
    const int templateId = arrow();
    const int placed = createSymbol(templateId);
    // This second symbol is never placed, so deleting the layer has to cope with symbols inside
    // and outside the index.
    createSymbol(templateId);
    ASSERT_EQ(symbols->setSymbolLocation(placed, 2, 2, 2), 0);
    deleteLayerBeforeItsIndex(layerId, indexId, rendererId);
}

// Through the picking device a symbol is its template scaled by the pixel
// size at its place, but never by more than the layer's maximum scale.
TEST_F(SymbolLibraryLayerTest, PicksMeetSymbolsAtTheirDrawnSize)
{
    int material = 0;
    ASSERT_EQ(symbols->createMaterial(&material, 0, 0), 0);
    const std::uint32_t colour = 0xffffffffu;
    ASSERT_EQ(symbols->setMaterialColor(material, &colour), 0);
    const double maximumScale = 0.5;
    ASSERT_EQ(symbols->setSymbolMaxScale(maximumScale), 0);
    int templateId = 0;
    ASSERT_EQ(symbols->createSymbolTemplate(&templateId), 0);
    // The material has to be set before the symbols are made, because a symbol keeps the one its
    // template had at that moment.
    ASSERT_EQ(symbols->setSymbolTemplateMaterial(templateId, material), 0);
    ASSERT_EQ(symbols->addTriangles(templateId, 1, ARROW), 0);
    const int placed = createSymbol(templateId);
    // Of the three symbols only placed may be hit: this one has no location, and deleted stood at
    // the same spot before it was removed.
    const int unplaced = createSymbol(templateId);
    const int deleted = createSymbol(templateId);
    ASSERT_EQ(symbols->setSymbolLocation(placed, 5, 5, 0), 0);
    ASSERT_EQ(symbols->setSymbolLocation(deleted, 5, 5, 0), 0);
    ASSERT_EQ(symbols->deleteSymbol(deleted), 0);
    (void)unplaced;

    LayerPick picking(host.services(), world);
    ASSERT_TRUE(picking.isValid());
    const double minimum[3] = {-100, -100, -1};
    const double maximum[3] = {100, 100, 1};
    // One pixel size lies below the maximum scale of 0.5 and one above, so both outcomes of the
    // minimum are met.
    for (double pixel : {0.2, 3.0}) {
        SCOPED_TRACE(pixel);
        picking.lookDown(pixel, 1.0);
        picking.pick({{layerId, symbolLayer().presentationId(), 0}}, minimum, maximum);
        EXPECT_EQ(picking.hitItems(), (std::set<int>{placed}));
        const auto triangles = picking.recorder.eventsOf(qvettest::PickEvent::Triangle);
        ASSERT_EQ(triangles.size(), 1u);
        const double s = std::min(pixel, maximumScale);
        for (int k = 0; k < 3; ++k) {
            const auto& p = triangles[0]->points[k];
            // With pixel 0.2 the first corner is (5 - 1, 5 - 0.4) = (4, 4.6); with pixel 3.0 the
            // scale stops at 0.5 and it is (2.5, 4).
            EXPECT_NEAR(p[0], 5 + s * ARROW[0][2 * k], 1e-5);
            EXPECT_NEAR(p[1], 5 + s * ARROW[0][2 * k + 1], 1e-5);
            EXPECT_NEAR(p[2], 0, 1e-5);
        }
    }
}

} // namespace
