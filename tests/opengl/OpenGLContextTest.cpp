// The OpenGL rendering device and its context through the library: what the
// extension makes, the context's interfaces, ids and debug attributes, its
// binding to a Win32 view in the platform's call log, what the settings
// change (re-attach, pixel format, draw buffer and swap read back as
// pixels), what beginDrawRequest copies, and the faults of a device deleted
// under its contexts.
#include "tests/opengl/OpenGLContextFixture.h"

#include "BRyView.h"
#include "RyPlacement.h"
#include "platform/win32/gl.h"
#include "tests/opengl/SourceReports.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The format index a SetPixelFormat entry of the call log asked for.
int formatOfCall(const std::string& call)
{
    // Takes the number after the first comma and space, so an entry ending in ", 5)" gives 5. No
    // comma or no number there gives 0, which formatFlags answers with no flags.
    int format = 0;
    const std::size_t comma = call.find(", ");
    return comma != std::string::npos && std::sscanf(call.c_str() + comma + 2, "%d", &format) == 1 ? format : 0;
}

DWORD formatFlags(int format)
{
    PIXELFORMATDESCRIPTOR formats[32];
    const int count = qvetTestDefaultPixelFormats(formats, 32);
    // Win32 counts pixel formats from 1, so format 1 is formats[0]. The range check keeps 0 and
    // indexes past the count from reading outside the table.
    return format >= 1 && format <= count ? formats[format - 1].dwFlags : 0;
}

} // namespace

TEST_F(OpenGLContextTest, TheExtensionMakesOnlyItsDeviceTypeAndTheDeviceServesNoInterface)
{
    EXPECT_EQ(RY_KIND_RENDERING_DEVICE, device->kind());
    EXPECT_EQ(1, device->subtype());
    // Includes 2, 6, 7 and 8, the types a context does serve, to show that they belong to the
    // context and not to its device.
    for (int type : {0, 1, 2, 5, 6, 7, 8}) {
        EXPECT_EQ(nullptr, device->getInterface(type)) << type;
    }
    // Starts at -1 so that the 0 found afterwards proves the refused creation wrote the id itself.
    int id = -1;
    EXPECT_NE(0, world->createRenderingDevice(4, &id, __FILE__, __LINE__));
    EXPECT_EQ(0, id);
    // Type 3 is the standard extension's picking device, not this one.
    ASSERT_EQ(0, world->createRenderingDevice(3, &id, __FILE__, __LINE__));
    EXPECT_EQ(nullptr, dynamic_cast<CRyRenderingDeviceOpenGL*>(world->findRenderingDevice(id)));
    // TearDown deletes just the fixture's own device, so this one has to go here.
    EXPECT_EQ(0, world->deleteRenderingDevice(id));
}

TEST_F(OpenGLContextTest, ANewContextHandsOutItsFourPartsWithTheirIdsAndDefaults)
{
    struct Case {
        int type;
        IRyRenderingInterface* expected;
    };
    // Each expected pointer passes through its own base class, because the way to
    // IRyRenderingInterface from there can end at a different address for each part. Comparing
    // with the plain context pointer would not tell the parts apart.
    const Case cases[] = {{2, static_cast<IRyRenderingInterfaceWindow*>(context)},
                          {6, static_cast<IRyRenderingInterfaceCursor*>(context)},
                          {7, static_cast<IRyRenderingInterfaceFrame*>(context)},
                          {8, static_cast<CRyRenderingInterfaceOpenGLSettings*>(context)},
                          {0, nullptr}, {1, nullptr}, {3, nullptr}, {5, nullptr}, {9, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        IRyRenderingInterface* part = context->getInterface(c.type);
        EXPECT_EQ(c.expected, part) << c.type;
        if (part != nullptr) {
            // The part has to name the same type number it was asked for, so a table that mixes up
            // two parts fails even if both are valid pointers.
            EXPECT_EQ(c.type, part->interfaceType());
        }
    }
    EXPECT_TRUE(host.errors().empty());

    // The private picker takes the two ids after the context's.
    EXPECT_EQ(contextId + 1, context->depthRanges().pickingDeviceId());
    EXPECT_EQ(contextId + 2, context->depthRanges().pickingContextId());
    EXPECT_EQ(deviceId, context->parentId());
    EXPECT_EQ(worldId, context->worldId());
    EXPECT_EQ(0, context->attachedViewId());

    // Its eight attributes hang under the node after "location".
    const char* names[] = {"Hardware", "Double buffer", "Partial updates", "Preemptive updates",
                           "Fog Min",  "Fog Min",       "Zbuffer Min",     "Zbuffer Min"};
    // Values for the four integer attributes; the four float ones after them are compared with 0
    // in the loop.
    const int values[] = {1, 1, 1, 0};
    CRyDebugNode* node = context->debugNode();
    // Nine is "location" at index 0 plus the eight named above, hence the i + 1 below.
    ASSERT_EQ(9, node->attributeCount());
    for (int i = 0; i < 8; ++i) {
        const BRyDebugAttribute* attribute = node->attribute(i + 1);
        ASSERT_NE(nullptr, attribute);
        EXPECT_STREQ(names[i], attribute->name()) << i;
        // The casts are unchecked and chosen by position alone, so the order of the attributes
        // matters: an integer attribute moved behind a float one would be read as the wrong type.
        if (i < 4) {
            EXPECT_EQ(values[i], static_cast<const CRyDebugAttributeInt32ReadOnly*>(attribute)->value()) << i;
        } else {
            EXPECT_EQ(0.0f, static_cast<const CRyDebugAttributeFloatReadOnly*>(attribute)->value()) << i;
        }
    }

    bool on = false;
    settings->getHardware(&on);
    EXPECT_TRUE(on);
    settings->getAntialiasing(&on);
    EXPECT_FALSE(on);
    std::uint32_t colour = 0;
    settings->getBackgroundColor(&colour);
    // Compared byte by byte in memory order, red first and alpha last, so the check does not
    // depend on how the machine orders the bytes of an integer.
    const Rgba black{0, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(&colour, black.data(), 4));
    double start = 0.0;
    double end = 0.0;
    frame->getFogRange(&start, &end);
    EXPECT_EQ(-100000.0, start);
    EXPECT_EQ(100000.0, end);
    // Fog modes 1 and 2 before any full redraw was measured: no fog either.
    frame->setFogRange(3.0, 4.0);
    frame->getFogRange(&start, &end);
    EXPECT_EQ(-100000.0, start);
    EXPECT_EQ(100000.0, end);
    // Getters write only the out-parameters given.
    EXPECT_EQ(0, frame->getFogRange(nullptr, &end));
    EXPECT_EQ(0, settings->getStatistics(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr));
}

TEST_F(OpenGLContextTest, DeletingAContextDeletesItsPrivatePickerAndItsNode)
{
    int id = 0;
    CRyRenderingDeviceContextOpenGL* second = makeContext(&id);
    ASSERT_NE(nullptr, second);
    // Read before the deletion, because second must not be touched afterwards; the id is all that
    // is needed to look for the picker later.
    const int pickerId = second->depthRanges().pickingDeviceId();
    ASSERT_NE(nullptr, world->findRenderingDevice(pickerId));
    // Counted while the second context still exists, so the number must drop by exactly one and
    // the fixture's own context keeps its node.
    const int children = device->debugNode()->childCount();
    EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, id));
    EXPECT_EQ(children - 1, device->debugNode()->childCount());
    host.clearErrors();
    EXPECT_EQ(nullptr, world->findRenderingDevice(pickerId));
    host.clearErrors();
    host.clearPrinted();
}

TEST_F(OpenGLContextTest, AttachMakesTheViewsWindowAndContextAndDetachGivesThemBack)
{
    const int viewId = makeView();
    // Emptied after makeView, so that the counts below belong to attachView alone.
    qvetTestClearCallLog();
    ASSERT_EQ(0, frame->attachView(viewId));
    EXPECT_EQ(viewId, context->attachedViewId());
    EXPECT_EQ(1, callCount("CreateWindowExA"));
    EXPECT_EQ(1, callCount("SetPixelFormat"));
    EXPECT_EQ(1, callCount("wglCreateContext"));
    EXPECT_EQ(1, liveWindows());
    EXPECT_EQ(1, qvetTestLiveGlContexts());
    EXPECT_TRUE(host.errors().empty());

    // One view per context: a second attach keeps the first binding.
    const int otherView = makeView();
    qvetTestClearCallLog();
    // The refusal must come before any platform work: one report, the first view still bound and
    // no window created for the second.
    EXPECT_EQ(1, frame->attachView(otherView));
    EXPECT_EQ(1, contextReports());
    EXPECT_EQ(viewId, context->attachedViewId());
    EXPECT_EQ(0, callCount("CreateWindowExA"));
    host.clearErrors();

    // Both palette calls are made while a view is bound; another test asks queryNewPalette again
    // after the device is gone.
    EXPECT_EQ(0, frame->queryNewPalette());
    EXPECT_EQ(0, frame->paletteChanged());

    qvetTestClearCallLog();
    EXPECT_EQ(0, frame->detachView());
    EXPECT_EQ(0, context->attachedViewId());
    // The GL context and the window are each given back exactly once, and the live counts below
    // confirm that these calls hit the right objects.
    EXPECT_EQ(1, callCount("wglDeleteContext"));
    EXPECT_EQ(1, callCount("DestroyWindow"));
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    // Unattached, detach has nothing to give back.
    EXPECT_EQ(1, frame->detachView());
    EXPECT_EQ(0, context->attachedViewId());
    host.clearErrors();
}

TEST_F(OpenGLContextTest, ViewsThatCannotBeAttachedLeaveTheContextAsItWas)
{
    const int viewId = makeView();
    const int deletedView = makeView();
    ASSERT_EQ(0, world->deleteView(deletedView));
    // makeView put deletedView last in the list, so pop_back removes that entry and TearDown does
    // not delete the view a second time. Creating another view in between would make this drop the
    // wrong id.
    viewIds.pop_back();
    int otherWorldId = 0;
    CRyWorld* otherWorld = library->createWorld(&otherWorldId, __FILE__, __LINE__);
    ASSERT_NE(nullptr, otherWorld);
    int foreignView = 0;
    // Made directly and not by makeView, so it is not in viewIds and must be deleted by hand,
    // before its world.
    ASSERT_EQ(0, otherWorld->createView(1, &foreignView, __FILE__, __LINE__));
    // A bitmap view without a bitmap has no device context to bind.
    int bitmapView = 0;
    ASSERT_EQ(0, world->createView(3, &bitmapView, __FILE__, __LINE__));
    // In order: no id, an id never handed out, a view already deleted, a view of another world,
    // the id of a device instead of a view, and the bitmap view.
    const int refused[] = {0, 987654, deletedView, foreignView, deviceId, bitmapView};
    for (int id : refused) {
        qvetTestClearCallLog();
        EXPECT_EQ(1, frame->attachView(id)) << id;
        EXPECT_EQ(0, context->attachedViewId()) << id;
        EXPECT_EQ(0, liveWindows()) << id;
        EXPECT_EQ(0, qvetTestLiveGlContexts()) << id;
    }
    host.clearErrors();
    host.clearPrinted();
    EXPECT_EQ(0, world->deleteView(bitmapView));
    EXPECT_EQ(0, otherWorld->deleteView(foreignView));
    EXPECT_EQ(0, library->deleteWorld(otherWorldId));

    // Refused platform calls on the way: no record, no window left.
    for (const char* call : {"CreateWindowExA", "SetPixelFormat", "wglCreateContext"}) {
        qvetTestFailCall(call, 0, 1);
        EXPECT_EQ(1, frame->attachView(viewId)) << call;
        EXPECT_EQ(0, context->attachedViewId()) << call;
        EXPECT_EQ(0, liveWindows()) << call;
        EXPECT_EQ(0, qvetTestLiveGlContexts()) << call;
        // Lifted in each round, so that the next one fails at its own call and the attach after
        // the loop meets no refusal.
        qvetTestClearFailures();
    }
    host.clearErrors();
    host.clearPrinted();
    // The same view that was refused three times now binds, which shows that the failures left no
    // record blocking it.
    ASSERT_EQ(0, frame->attachView(viewId));
    EXPECT_EQ(1, liveWindows());
}

// Every combination of the three pixel-format switches: each setter
// re-attaches (also when the value is unchanged), the format set has the
// buffering asked for, and a frame activated through the WGL table draws
// into the back buffer and swaps, or straight into the front.
TEST_F(OpenGLContextTest, PixelFormatSwitchesReattachWithTheFormatAndBuffersTheyAskFor)
{
    const int viewId = makeView();
    ASSERT_EQ(0, frame->attachView(viewId));
    // Bit 0 is hardware, bit 1 double buffer, bit 2 partial updates; bits = 5 means hardware and
    // partial updates without a double buffer.
    for (int bits = 0; bits < 8; ++bits) {
        const bool hardware = (bits & 1) != 0;
        const bool doubleBuffer = (bits & 2) != 0;
        const bool partial = (bits & 4) != 0;
        const std::string label = "hardware " + std::to_string(hardware) + ", double buffer " +
                                  std::to_string(doubleBuffer) + ", partial " + std::to_string(partial);
        settings->setHardware(hardware);
        settings->setDoubleBuffer(doubleBuffer);
        // The two setters above have re-attached as well. Clearing the log here leaves a single
        // re-attach to count, the last one, whose format must reflect all three switches.
        qvetTestClearCallLog();
        settings->setPartialUpdates(partial);
        EXPECT_EQ(1, callCount("DestroyWindow")) << label;
        EXPECT_EQ(1, callCount("CreateWindowExA")) << label;
        const std::vector<std::string> set = qvetTestCallLog("SetPixelFormat");
        // Fatal, because the next line reads set[0].
        ASSERT_EQ(1u, set.size()) << label;
        const DWORD flags = formatFlags(formatOfCall(set[0]));
        // Windows sets PFD_GENERIC_FORMAT on formats served by its software implementation, so
        // asking for hardware means the flag must be missing.
        EXPECT_EQ(!hardware, (flags & PFD_GENERIC_FORMAT) != 0) << label;
        EXPECT_EQ(doubleBuffer, (flags & PFD_DOUBLEBUFFER) != 0) << label;
        // Swap behaviour has a meaning only with a back buffer, so partial updates are not checked
        // against a single-buffered format.
        if (doubleBuffer) {
            EXPECT_EQ(partial, (flags & PFD_SWAP_COPY) != 0) << label;
        }
        EXPECT_EQ(viewId, context->attachedViewId());
        // The debug attributes follow these three switches without a call to applySettings here,
        // whereas the one for preemptive updates changes only after it.
        const auto attributeOf = [&](int i) {
            return static_cast<const CRyDebugAttributeInt32ReadOnly*>(context->attribute(
                static_cast<CRyRenderingDeviceContextOpenGL::Attribute>(i)));
        };
        EXPECT_EQ(hardware ? 1 : 0, attributeOf(0)->value()) << label;
        EXPECT_EQ(doubleBuffer ? 1 : 0, attributeOf(1)->value()) << label;
        EXPECT_EQ(partial ? 1 : 0, attributeOf(2)->value()) << label;

        // Every re-attach makes a new window, so the handle is fetched anew in each round, after
        // the last setter.
        HWND target = qvetTestLastCreatedWindow();
        qvetTestClearCallLog();
        qvetTestClearGlTrace();
        qvetTestEnableGlTrace(TRUE);
        ASSERT_TRUE(device->wgl().activate(contextId, CRyRenderingDeviceContextWGL::BUFFER_FULL_REDRAW, false))
            << label;
        // Gives each round its own colour, so pixels left by an earlier one cannot pass. For bits
        // = 0 shade is 1/8, which makes red 32 and blue 223; for bits = 7 it is 1, pure red.
        const float shade = static_cast<float>(bits + 1) / 8.0f;
        glClearColor(shade, 0.0f, 1.0f - shade, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Completes the drawing before the pixels are read, which matters for a single buffer,
        // where no swap follows.
        glFinish();
        qvetTestEnableGlTrace(FALSE);
        const std::vector<std::string> trace = qvetTestGlTrace();
        // 0x405 is GL_BACK and 0x404 is GL_FRONT.
        const std::string drawBuffer = doubleBuffer ? "glDrawBuffer(0x405)" : "glDrawBuffer(0x404)";
        EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), drawBuffer)) << label;
        // Deactivating is the step that swaps, so the front buffer may be read only after it. The
        // log was cleared before activation, so the count below covers this one frame.
        ASSERT_TRUE(device->wgl().deactivate(contextId)) << label;
        EXPECT_EQ(doubleBuffer ? 1 : 0, callCount("SwapBuffers")) << label;
        const Rgba expected{static_cast<std::uint8_t>(std::lround(shade * 255.0f)), 0,
                            static_cast<std::uint8_t>(std::lround((1.0f - shade) * 255.0f)), 255};
        Rgba front{};
        ASSERT_TRUE(qvetTestReadWindowPixels(target, QVET_TEST_FRONT_BUFFER, 3, 3, 1, 1, front.data(), TRUE));
        // Alpha is left out, and a difference of 1 is allowed for rounding when the float colour
        // becomes bytes. One pixel is enough, since the clear filled the whole buffer.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(expected[k], front[k], 1) << label << " channel " << k;
        }
        // After a swap the contents of the back buffer are undefined unless the format has swap
        // copy, so the other combinations are not read.
        if (doubleBuffer && partial) {
            // Swap copy keeps the back buffer as it was drawn.
            Rgba back{};
            ASSERT_TRUE(qvetTestReadWindowPixels(target, QVET_TEST_BACK_BUFFER, 3, 3, 1, 1, back.data(), TRUE));
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(expected[k], back[k], 1) << label << " channel " << k;
            }
        }
    }
    EXPECT_EQ(0, contextReports());
    // Unchanged, a switch still re-attaches.
    qvetTestClearCallLog();
    // The last round was bits = 7, so hardware is already on and this call changes no value.
    settings->setHardware(true);
    EXPECT_EQ(1, callCount("CreateWindowExA"));
    host.clearErrors();
}

TEST_F(OpenGLContextTest, PreemptiveUpdatesKeepTheBindingAndGateThePreemptibleFlag)
{
    const int viewId = makeView();
    ASSERT_EQ(0, frame->attachView(viewId));
    qvetTestClearCallLog();
    settings->setPreemptiveUpdates(true);
    // Unlike the pixel-format switches, this one must not reach the platform at all, so the whole
    // log has to stay empty and not just the window calls.
    EXPECT_TRUE(qvetTestCallLog().empty());
    const auto* attribute = static_cast<const CRyDebugAttributeInt32ReadOnly*>(
        context->attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_PREEMPTIVE_UPDATES));
    // The setter alone leaves the displayed value at 0; applySettings is what carries it over to
    // the attribute.
    EXPECT_EQ(0, attribute->value());
    settings->applySettings();
    EXPECT_EQ(1, attribute->value());

    const CRyRect area(0, 0, 32, 24);
    // Only bits = 7 may give a preemptible request. With bits = 5 the caller allows it and the
    // redraw is full, but the setting is off, so the flag stays false.
    for (int bits = 0; bits < 8; ++bits) {
        const bool allow = (bits & 1) != 0;
        const bool preemptive = (bits & 2) != 0;
        const bool full = (bits & 4) != 0;
        settings->setPreemptiveUpdates(preemptive);
        // The setting takes effect here without applySettings. None of the eight requests is
        // executed, yet nothing is reported, because none of them has collected a region.
        ASSERT_EQ(0, frame->beginDrawRequest(&area, full, allow));
        EXPECT_EQ(allow && preemptive && full, context->drawRequest().getPreemptible()) << bits;
        EXPECT_EQ(full, context->drawRequest().getFullRedraw()) << bits;
    }
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(OpenGLContextTest, BackgroundAntialiasingAndOutlineAreCopiedAtBeginDrawRequest)
{
    // All 24 bytes differ, so a copy that is short, shifted or in another row order fails the
    // comparison.
    const std::uint8_t image[2 * 3 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                           13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    ASSERT_EQ(0, settings->setBackgroundImage(2, 3, image));
    settings->setAntialiasing(true);
    settings->setShowRegions(true);
    const CRyRect area(0, 0, 40, 30);
    ASSERT_EQ(0, frame->beginDrawRequest(&area, true, false));
    // A reference to the context's one request, which the second beginDrawRequest fills again.
    // That is why the later checks see new values through the same name.
    const DrawRequest& request = context->drawRequest();
    EXPECT_TRUE(request.getAntialiasing());
    EXPECT_TRUE(request.getShowRegions());
    ASSERT_EQ(2, request.getBackgroundWidth());
    ASSERT_EQ(3, request.getBackgroundHeight());
    EXPECT_EQ(0, std::memcmp(image, request.getBackgroundPixels(), sizeof image));
    EXPECT_EQ(area.left, request.getRectangle().left);
    EXPECT_EQ(area.bottom, request.getRectangle().bottom);

    // Later changes wait for the next request.
    const std::uint32_t colour = 0x11223344u;
    settings->setBackgroundColor(&colour);
    settings->setAntialiasing(false);
    settings->setShowRegions(false);
    // The setters above have already changed the context, but the request holds its own copy,
    // including the 2 x 3 image that the new colour replaced in the settings.
    EXPECT_TRUE(request.getAntialiasing());
    EXPECT_TRUE(request.getShowRegions());
    EXPECT_EQ(2, request.getBackgroundWidth());
    // Ends the first request before the next begins; the return value is not looked at, since the
    // fixture has no view attached here.
    frame->executeDrawRequest();
    ASSERT_EQ(0, frame->beginDrawRequest(&area, true, false));
    EXPECT_FALSE(request.getAntialiasing());
    EXPECT_FALSE(request.getShowRegions());
    // Setting one colour shrinks the background from 2 x 3 to a single pixel, and the new request
    // takes over that size together with the colour.
    ASSERT_EQ(1, request.getBackgroundWidth());
    EXPECT_EQ(0, std::memcmp(&colour, request.getBackgroundPixels(), 4));
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(OpenGLContextTest, BackgroundImagesOfNoSizeOrTooLargeAreRefusedAndTheOldOneKept)
{
    const std::uint8_t pixel[4] = {9, 8, 7, 6};
    ASSERT_EQ(0, settings->setBackgroundImage(1, 1, pixel));
    struct Case {
        int width;
        int height;
        bool pixels;
    };
    // -2 x -3 has the positive product 6, so testing the product alone would accept it. 65536 x
    // 65536 is 2^32 pixels, which wraps to 0 in 32 bits. The buffer passed holds just one pixel,
    // so a refusal has to come before anything is copied.
    const Case cases[] = {{0, 4, true}, {4, 0, true}, {-2, -3, true}, {2, 2, false},
                          {65536, 65536, true}, {std::numeric_limits<int>::max(), 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(1, settings->setBackgroundImage(c.width, c.height, c.pixels ? pixel : nullptr))
            << c.width << " x " << c.height;
        // Reset in each round, so that a getter writing nothing would be noticed.
        std::uint32_t colour = 0;
        settings->getBackgroundColor(&colour);
        EXPECT_EQ(0, std::memcmp(&colour, pixel, 4));
        EXPECT_EQ(1, context->backgroundWidth());
        EXPECT_EQ(1, context->backgroundHeight());
    }
    host.clearErrors();

    // A refused copy keeps the old background too.
    const std::uint8_t image[8 * 8 * 4] = {42};
    host.failAllocation(1);
    EXPECT_EQ(1, settings->setBackgroundImage(8, 8, image));
    EXPECT_EQ(1, context->backgroundWidth());
    // The refused allocation was used up by the call before, so the same arguments now succeed.
    ASSERT_EQ(0, settings->setBackgroundImage(8, 8, image));
    std::uint32_t colour = 0;
    settings->getBackgroundColor(&colour);
    // The initialiser sets the first byte to 42 and the rest to 0. That byte is red and lies in
    // the lowest eight bits of the colour on a little-endian machine.
    EXPECT_EQ(42u, colour & 0xffu);

    // One colour on 8 x 8 makes it 1 x 1; when the pixel block is refused
    // the colour goes into the first pixel of the old block.
    const std::uint32_t red = 0xff0000ffu;
    host.failAllocation(1);
    // Answers 0 even though its allocation is refused, unlike setBackgroundImage, because the
    // colour can still be stored.
    EXPECT_EQ(0, settings->setBackgroundColor(&red));
    EXPECT_EQ(1, context->backgroundWidth());
    EXPECT_EQ(1, context->backgroundHeight());
    settings->getBackgroundColor(&colour);
    EXPECT_EQ(red, colour);
    const std::uint8_t* block = context->backgroundPixels();
    const std::uint32_t green = 0xff00ff00u;
    EXPECT_EQ(0, settings->setBackgroundColor(&green));
    // The background is already 1 x 1, so a further colour is written in place and the block keeps
    // its address.
    EXPECT_EQ(block, context->backgroundPixels());
    settings->getBackgroundColor(&colour);
    EXPECT_EQ(green, colour);
    host.clearErrors();
}

TEST_F(OpenGLContextTest, ARequestNeverExecutedIsReportedAndClearedByTheNextOne)
{
    const CRyRect area(0, 0, 40, 30);
    ASSERT_EQ(0, frame->beginDrawRequest(&area, true, false));
    ASSERT_EQ(0, frame->addRegion(&area));
    // A layer needs a region before it; the same call without one is refused further down.
    ASSERT_EQ(0, frame->addRegionLayer(&area));
    ASSERT_EQ(0, frame->addRegion(&area));
    EXPECT_EQ(0, contextReports());
    ASSERT_EQ(0, frame->beginDrawRequest(&area, false, false));
    // One report for the whole abandoned request, not one for each of its two regions.
    EXPECT_EQ(1, contextReports());
    EXPECT_EQ(0, context->drawRequest().getRegionCount());
    host.clearErrors();

    // Until the region renderer is there execution draws nothing, answers
    // 1 and gives back what was collected.
    ASSERT_EQ(0, frame->addRegion(&area));
    EXPECT_EQ(1, frame->executeDrawRequest());
    // Execution empties the request although it answers 1, so the beginDrawRequest that follows
    // finds nothing left over and reports nothing.
    EXPECT_EQ(0, context->drawRequest().getRegionCount());
    ASSERT_EQ(0, frame->beginDrawRequest(&area, false, false));
    EXPECT_TRUE(host.errors().empty());

    // Bad input: a report, nothing stored.
    EXPECT_EQ(1, frame->beginDrawRequest(nullptr, true, true));
    EXPECT_EQ(1, frame->addRegion(nullptr));
    EXPECT_EQ(1, frame->addRegionLayer(&area)); // no region yet
    EXPECT_EQ(0, context->drawRequest().getRegionCount());
    // NaN compares false with every number, so a plain "less than minimum" test lets it through;
    // each setter has to look for it explicitly.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(1, frame->setFogRange(nan, 1.0));
    EXPECT_EQ(1, frame->setFogRelative(1.0, nan, 1.0));
    // Both fog setters check their values before switching the mode, so a refused call leaves the
    // mode at 0.
    EXPECT_EQ(0, context->fogMode());
    // One NaN among the three coordinates must be enough to refuse the camera.
    const double eye[3] = {0.0, nan, 0.0};
    const float direction[3] = {0.0f, 0.0f, -1.0f};
    EXPECT_EQ(1, window->setCamera(eye, direction, direction));
    EXPECT_EQ(1, window->setCamera(nullptr, direction, direction));
    EXPECT_EQ(1, window->setFieldOfView(nan));
    EXPECT_EQ(1, window->setOrthoHeight(nan));
    EXPECT_EQ(1, window->setPixelSize(1.0, nan));
    EXPECT_EQ(1, window->setDetailThreshold(nan));
    EXPECT_EQ(1, window->setProjectionType(3));
    EXPECT_EQ(1, window->renderLayers(0, nullptr, nullptr));
    // Each of the thirteen refused calls above makes exactly one report: three for the request,
    // two for fog, seven for the window's camera and projection settings and one for renderLayers.
    // A call added to this block changes the number.
    EXPECT_EQ(13, contextReports());
    host.clearErrors();
}

TEST_F(OpenGLContextTest, AContextDeletedWhileAttachedGivesBackItsWindow)
{
    const int viewId = makeView();
    int id = 0;
    CRyRenderingDeviceContextOpenGL* second = makeContext(&id);
    ASSERT_NE(nullptr, second);
    auto* secondFrame = IRyRenderingInterfaceFrame::cast(host.services(), second->getInterface(7));
    ASSERT_EQ(0, secondFrame->attachView(viewId));
    EXPECT_EQ(1, liveWindows());
    // Deleted without a detachView first, so the context itself has to release the window and the
    // GL context. secondFrame is part of it and is not usable after this line.
    EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, id));
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    // The table no longer holds a record of it: the view can be bound again.
    ASSERT_EQ(0, frame->attachView(viewId));
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(OpenGLContextTest, ADeviceDeletedUnderItsContextTakesTheirRecordsAndLeavesThemHarmless)
{
    const int viewId = makeView();
    ASSERT_EQ(0, frame->attachView(viewId));
    ASSERT_EQ(0, world->deleteRenderingDevice(deviceId));
    // Keeps TearDown from deleting the device a second time.
    device = nullptr;
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    // The device took the binding with it, so there is nothing to detach; the attach after it
    // fails too, as a context cannot bind without its device.
    EXPECT_EQ(1, frame->detachView());
    EXPECT_EQ(1, frame->attachView(viewId));
    EXPECT_EQ(0, context->attachedViewId());
    // Changing a pixel-format switch normally re-attaches; without a device it must get through
    // without creating a window, which the count at the end confirms.
    settings->setDoubleBuffer(false);
    EXPECT_EQ(0, frame->queryNewPalette());
    host.clearErrors();
    host.clearPrinted();
    // The library keeps no way to the context of a deleted device; it is
    // given back here as its extension would.
    CRyRenderingDeviceContextOpenGL* orphan = context;
    // With the member null, TearDown skips the detach and the deletion by id, which would go
    // through a device that no longer exists. The four interface pointers lead into the same
    // object and must not be used after the next line.
    context = nullptr;
    ryPlacementDelete(host.services(), orphan, 0, __FILE__, __LINE__);
    EXPECT_EQ(0, liveWindows());
    host.clearErrors();
    host.clearPrinted();
}

TEST_F(OpenGLContextTest, AFailedReattachKeepsTheViewIdAnswersZeroAndIsReported)
{
    const int viewId = makeView();
    ASSERT_EQ(0, frame->attachView(viewId));
    // Fails the re-attach at a point where the old window is already gone and the new one has been
    // made, so both must be missing afterwards.
    qvetTestFailCall("wglCreateContext", 0, 1);
    // The answer is 0 although the binding was lost; a caller learns of it from the report, not
    // from the return value.
    EXPECT_EQ(0, settings->setDoubleBuffer(false));
    qvetTestClearFailures();
    // The id stays although no window exists, because the next setter needs it to know which view
    // to bind. A nonzero attachedViewId therefore does not prove that there is a live window.
    EXPECT_EQ(viewId, context->attachedViewId());
    EXPECT_EQ(1, contextReports());
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    // Empties the reports, so that the zero expected below speaks for the second switch alone.
    host.clearErrors();
    // The next switch binds the view again.
    EXPECT_EQ(0, settings->setDoubleBuffer(true));
    EXPECT_EQ(1, liveWindows());
    EXPECT_EQ(1, qvetTestLiveGlContexts());
    EXPECT_EQ(0, contextReports());
    host.clearErrors();
}
