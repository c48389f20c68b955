// Object and context heads, the naming of their debug nodes, the verifying
// casts of the interface headers and the notices.

#include "IRyIndexContextInterfaceOctree.h"
#include "IRyIndexInterfaceOctree.h"
#include "IRyNotifyReasonInvalidateArea.h"
#include "IRyNotifyReasonInvalidateLayer.h"
#include "IRyNotifyReasonInvalidateVolume.h"
#include "IRyNotifyReasonInvalidateWindow.h"
#include "IRyRenderingInterfaceCursor.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRyResourceManagerAPI.h"
#include "IRySceneInterfacePresentation.h"
#include "IRyViewInterfaceScreen.h"
#include "core/CRyNofityRedrawArea.h"
#include "core/CRyNofityRedrawArea2D.h"
#include "core/CRyNofityRedrawLayer.h"
#include "host/DebugTreeReader.h"
#include "tests/core/TestObjects.h"
#include "tests/support/HostTest.h"
#include "tests/support/RecordingRenderingInterfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// One log serves all three fakes below. It has static lifetime, so the reference each of them
// passes to its base stays valid however long the fake lives.
qvettest::RenderingCallLog renderingLog;
// This and the next two give the recording bases a default constructor. Their interface ids come
// from the bases: 2 for the window, 6 for the cursor, 7 for the frame.
struct WindowInterface : qvettest::RecordingRenderingWindow {
    WindowInterface() : RecordingRenderingWindow(renderingLog) {}
};
struct CursorInterface : qvettest::RecordingRenderingCursor {
    CursorInterface() : RecordingRenderingCursor(renderingLog) {}
};
struct FrameInterface : qvettest::RecordingRenderingFrame {
    FrameInterface() : RecordingRenderingFrame(renderingLog) {}
};
// Only their ids matter here; every operation refuses.
struct IndexOctree : IRyIndexInterfaceOctree {
    // The bodies are there so that the struct can be created. It does not override the id, which
    // comes from the interface it derives from.
    int insert(const double*, const double*, std::intptr_t) override { return 1; }
    int remove(std::intptr_t) override { return 1; }
    int getBounds(double*, double*) override { return 1; }
    int queryDepthRange(int, const CRyVector4d*, const double*, const double*, char, double*, double*, void*,
                        RyIndexItemFilter) override
    {
        return 1;
    }
    int dump() override { return 1; }
};
struct IndexContextOctree : IRyIndexContextInterfaceOctree {
    int setQuery(unsigned, int, const CRyVector4d*) override { return 1; }
    int next(std::intptr_t*, double*, double*) override { return 1; }
    int getActivePlanes(unsigned, unsigned*, int*, CRyVector4d*) override { return 1; }
};
// Used for its interface id alone. Most calls answer 1; getDC has no device context to give and
// returns null, while releaseDC and cursorChanged answer 0.
struct ViewScreen : IRyViewInterfaceScreen {
    HDC getDC() override { return nullptr; }
    std::int32_t releaseDC(HDC) override { return 0; }
    std::int32_t createWindow(std::int32_t) override { return 1; }
    std::int32_t destroyWindow() override { return 1; }
    std::int32_t invalidate(const char*) override { return 1; }
    std::int32_t invalidateRect(const CRyRect*, const char*) override { return 1; }
    std::int32_t validateRect(const CRyRect*) override { return 1; }
    std::int32_t setMouseShape(std::int32_t) override { return 1; }
    std::int32_t cursorChanged() override { return 0; }
};
// Only its id matters here; every operation refuses.
struct ScenePresentation : IRySceneInterfacePresentation {
    int setLayerPresentation(int, int, int) override { return 1; }
    int getLayerPresentation(int, int, int*) override { return 1; }
    int setLayerStateblock(int, int, int) override { return 1; }
    int getLayerStateblock(int, int, int*) override { return 1; }
    int setLayerVisibility(int, int, bool) override { return 1; }
    int getLayerVisibility(int, int, bool*) override { return 1; }
    int getLayerIndexCount(int, int*) override { return 1; }
    int getLayerIndex(int, int, int*) override { return 1; }
    int createLight(int*) override { return 1; }
    int deleteLight(int) override { return 1; }
    int setAmbientLight(const std::uint32_t*) override { return 1; }
    int getAmbientLight(std::uint32_t*) override { return 1; }
    int setLightType(int, int) override { return 1; }
    int getLightType(int, int*) override { return 1; }
    int setLightColor(int, const std::uint8_t*) override { return 1; }
    int getLightColor(int, std::uint32_t*) override { return 1; }
    int setLightPosition(int, const float*) override { return 1; }
    int getLightPosition(int, float*) override { return 1; }
    int setLightDirection(int, const float*) override { return 1; }
    int getLightDirection(int, float*) override { return 1; }
    int getLights(int*, int, int*) override { return 1; }
    int setDynamicClippingPlanes(const CRyAutoVector<CRyVector4d>&) override { return 1; }
    int getDynamicClippingPlanes(CRyAutoVector<CRyVector4d>&) override { return 1; }
};

// Supplies only the text; the type, 2, comes from the interface.
struct WindowNotice : IRyNotifyReasonInvalidateWindow {
    const char* text() const override { return "setAmbientLight"; }
};

}  // namespace

using ObjectModelTest = HostTest;

// A node's name is the kind, for some subtypes a word in brackets, and the id. Managers know such
// a word for 0 and 1, layers for 2 to 8 in this table; manager subtype 5 and layer type 9 have
// none, and the name falls back to kind and id.
TEST_F(ObjectModelTest, KindBasesNameTheirNodes)
{
    IRyCRT* crt = host.services();
    struct Case {
        // Held through the common base, so one loop can check all kinds and the objects are freed
        // with the table.
        std::unique_ptr<BRyExtensionObject> object;
        const char* name;
    };
    // A plain array, because the unique_ptr members cannot be copied and a vector filled from a
    // braced list would have to copy them. The numbers after crt are the subtype, the id and the
    // world id.
    Case cases[] = {
        {std::make_unique<TestResourceManager>(crt, 1, 12, 1), "ResourceManager (External) 12"},
        {std::make_unique<TestResourceManager>(crt, 0, 12, 1), "ResourceManager (Unknown) 12"},
        {std::make_unique<TestResourceManager>(crt, 5, 12, 1), "ResourceManager 12"},
        {std::make_unique<TestLayer>(crt, 8, 12, 1), "Layer (Point) 12"},
        {std::make_unique<TestLayer>(crt, 2, 12, 1), "Layer (ObjectLibrary) 12"},
        {std::make_unique<TestLayer>(crt, 3, 12, 1), "Layer (SymbolLibrary) 12"},
        {std::make_unique<TestLayer>(crt, 4, 12, 1), "Layer (Korvel) 12"},
        {std::make_unique<TestLayer>(crt, 5, 12, 1), "Layer (Rebar) 12"},
        {std::make_unique<TestLayer>(crt, 6, 12, 1), "Layer (Pipe) 12"},
        {std::make_unique<TestLayer>(crt, 7, 12, 1), "Layer (Bolt) 12"},
        {std::make_unique<TestLayer>(crt, 9, 12, 1), "Layer 12"},
        {std::make_unique<TestView>(crt, 1, 3, 1), "View 3"},
        {std::make_unique<TestWindow>(crt, 1, 3, 1), "Window 3"},
        {std::make_unique<TestRenderingDevice>(crt, 1, 3, 1), "Renderingdevice 3"},
        {std::make_unique<TestRenderer>(crt, 3, 3, 1), "Renderer 3"},
        {std::make_unique<TestIndex>(crt, 1, 3, 1), "Index 3"},
        {std::make_unique<TestScene>(crt, 1, 3, 1), "Scene 3"},
        {std::make_unique<TestInteractor>(crt, 1, 3, 1), "Interactor 3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvethost::debugNodeName(c.object->debugNode()), c.name);
        // On its own an object's tree is its node and one empty location attribute. The object is
        // not registered with a library here, so nothing hangs above it.
        EXPECT_EQ(qvethost::snapshotDebugTree(c.object->debugNode()), std::string(c.name) + "\n  location=\n");
    }
}

// A context head holds its own id, the id of its parent object and the world id, in the order of
// the constructor arguments after crt. The three differ for each context, so a mix-up of two of
// them would show.
TEST_F(ObjectModelTest, ContextHeadsCarryTheirParent)
{
    IRyCRT* crt = host.services();
    TestSceneContext scene(crt, 40, 7, 1);
    EXPECT_EQ(scene.kind(), 5);
    EXPECT_EQ(scene.id(), 40);
    EXPECT_EQ(scene.parentId(), 7);
    EXPECT_EQ(scene.worldId(), 1);
    EXPECT_EQ(qvethost::snapshotDebugTree(scene.debugNode()), "SceneContext 40\n  location=\n");

    TestIndexContext index(crt, 41, 8, 2);
    TestRendererContext renderer(crt, 42, 9, 2);
    TestRenderingDeviceContext device(crt, 43, 10, 2);
    // Contexts have no subtype: the kind is fixed by the class, 2 for device, 3 for renderer, 4
    // for index and 5 for scene.
    EXPECT_EQ(index.kind(), 4);
    EXPECT_EQ(renderer.kind(), 3);
    EXPECT_EQ(device.kind(), 2);
    EXPECT_EQ(qvethost::debugNodeName(index.debugNode()), "IndexContext 41");
    EXPECT_EQ(qvethost::debugNodeName(renderer.debugNode()), "RendererContext 42");
    // The device in a node name is spelt as one word with a small d, and the names are compared
    // exactly.
    EXPECT_EQ(qvethost::debugNodeName(device.debugNode()), "RenderingdeviceContext 43");
}

// The reader outlives the view, so it can still be asked what it saw while the view was being
// destroyed.
TEST_F(ObjectModelTest, DestroyingAnObjectTellsTheObserversOfItsNode)
{
    qvethost::DebugTreeReader reader;
    {
        // The inner block ends the view's life at a known point, before the events are read.
        TestView view(host.services(), 1, 3, 1);
        reader.attach(view.debugNode());
    }
    // The "location" attribute withdraws, then the node goes.
    using Kind = qvethost::DebugTreeEvent::Kind;
    // The number is asserted first, because the two checks below index into the list. Their order
    // matters too: an observer hears of the attribute while the node still exists.
    ASSERT_EQ(reader.events().size(), 2u);
    EXPECT_EQ(reader.events()[0].kind, Kind::Changed);
    EXPECT_EQ(reader.events()[1].kind, Kind::Destroyed);
    // Whatever the view took from the host's services must have been given back by its destructor.
    expectNoLiveBlocks(host);
}

// A cast compares the id the object reports with the one its own interface stands for. On a match
// it returns the same pointer, otherwise null with an error.
TEST_F(ObjectModelTest, CastsVerifyTheInterfaceId)
{
    IRyCRT* crt = host.services();
    WindowInterface window;
    CursorInterface cursor;
    FrameInterface frame;
    EXPECT_EQ(IRyRenderingInterfaceWindow::cast(crt, &window), &window);
    EXPECT_EQ(IRyRenderingInterfaceCursor::cast(crt, &cursor), &cursor);
    EXPECT_EQ(IRyRenderingInterfaceFrame::cast(crt, &frame), &frame);
    // The ids are compared with literal numbers, so changing one in a header fails here even if
    // all casts still agree with each other.
    EXPECT_EQ(window.interfaceType(), 2);
    EXPECT_EQ(cursor.interfaceType(), 6);
    EXPECT_EQ(frame.interfaceType(), 7);
    IndexOctree index;
    IndexContextOctree indexContext;
    ViewScreen screen;
    ScenePresentation scene;
    EXPECT_EQ(IRyIndexInterfaceOctree::cast(crt, &index), &index);
    EXPECT_EQ(IRyIndexContextInterfaceOctree::cast(crt, &indexContext), &indexContext);
    EXPECT_EQ(IRyViewInterfaceScreen::cast(crt, &screen), &screen);
    EXPECT_EQ(IRySceneInterfacePresentation::cast(crt, &scene), &scene);
    EXPECT_TRUE(host.errors().empty());

    // Null passes without a report; a foreign id is reported at the header.
    EXPECT_EQ(IRyRenderingInterfaceFrame::cast(crt, nullptr), nullptr);
    EXPECT_TRUE(host.errors().empty());
    // The window reports 2 where the frame cast wants 7, and below the frame reports 7 where the
    // cursor cast wants 6.
    EXPECT_EQ(IRyRenderingInterfaceFrame::cast(crt, &window), nullptr);
    EXPECT_EQ(IRyRenderingInterfaceCursor::cast(crt, &frame), nullptr);
    ASSERT_EQ(host.errors().size(), 2u);
    // The error's file is the header in which the cast is written, not this test, so the report
    // tells which interface was expected.
    EXPECT_NE(host.errors()[0].file.find("IRyRenderingInterfaceFrame.h"), std::string::npos);
    EXPECT_NE(host.errors()[1].file.find("IRyRenderingInterfaceCursor.h"), std::string::npos);
    // A failed cast goes to the error list only and prints no text.
    EXPECT_TRUE(host.printed().empty());
}

// Notices are told apart by a type number in the same way: volume 1, window 2, layer 3, area 4.
// The objects are const, so these casts have to accept and return const pointers.
TEST_F(ObjectModelTest, NoticeCastsVerifyTheType)
{
    IRyCRT* crt = host.services();
    // The coordinates are placeholders, as only the types are looked at here.
    const double box[3] = {0, 0, 0};
    const float offsets[2] = {0, 0};
    const CRyNofityRedrawArea volume(1, box, box, "v");
    const CRyNofityRedrawArea2D area(1, box, offsets, offsets, "a");
    const CRyNofityRedrawLayer layer(1, "l");
    const WindowNotice window;
    EXPECT_EQ(volume.type(), 1);
    EXPECT_EQ(window.type(), 2);
    EXPECT_EQ(layer.type(), 3);
    EXPECT_EQ(area.type(), 4);
    EXPECT_EQ(IRyNotifyReasonInvalidateVolume::cast(crt, &volume), &volume);
    EXPECT_EQ(IRyNotifyReasonInvalidateWindow::cast(crt, &window), &window);
    EXPECT_EQ(IRyNotifyReasonInvalidateLayer::cast(crt, &layer), &layer);
    EXPECT_EQ(IRyNotifyReasonInvalidateArea::cast(crt, &area), &area);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(IRyNotifyReasonInvalidateArea::cast(crt, &volume), nullptr);
    EXPECT_EQ(IRyNotifyReasonInvalidateVolume::cast(crt, nullptr), nullptr);
    // The volume given to the area cast (1 instead of 4) made the one error; the null notice came
    // back as null without a report.
    EXPECT_EQ(host.errors().size(), 1u);
}

// Tries the limit from three sides: 300 characters are cut to the first 255, exactly 255 stay
// whole, and a null text reads back as an empty string.
TEST_F(ObjectModelTest, NoticeTextsAreCutTo255Characters)
{
    const std::string text(300, 'x');
    const CRyNofityRedrawLayer notice(4, text.c_str());
    EXPECT_EQ(std::string(notice.text()), text.substr(0, 255));
    // The temporary string ends with this statement, so the check on the next line holds only
    // because the notice keeps its own copy of the text.
    const CRyNofityRedrawLayer exact(4, std::string(255, 'y').c_str());
    EXPECT_EQ(std::string(exact.text()), std::string(255, 'y'));
    const CRyNofityRedrawLayer none(4, nullptr);
    // Building a std::string from a null pointer is not allowed, so text() must return a real
    // empty string here.
    EXPECT_EQ(std::string(none.text()), "");
}
