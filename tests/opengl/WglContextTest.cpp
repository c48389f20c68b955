// WGL contexts of a rendering device over the platform layer's windows and
// memory DCs: the calls an attach makes and in which order, the pixel
// formats views get, sharing, the buffers frames land in (read back as
// pixels), the scissor and swap hints, the host's own context, and what
// each refused step reports and leaves behind.
#include "tests/opengl/WglFixture.h"

#include "BRyResourceManager.h"
#include "IRyResourceManagerExternalManagement.h"
#include "RyPlacement.h"
#include "tests/support/RecordLayoutCheck.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Choose which buffer of a window pixel() reads, as front and back can hold different frames.
const int FRONT = QVET_TEST_FRONT_BUFFER;
const int BACK = QVET_TEST_BACK_BUFFER;
const WglContextTest::Rgba RED{255, 0, 0, 255};
const WglContextTest::Rgba GREEN{0, 255, 0, 255};
const WglContextTest::Rgba BLUE{0, 0, 255, 255};

std::string nameOf(const std::string& call)
{
    // Without a bracket, find gives npos and the whole entry is returned.
    return call.substr(0, call.find('('));
}

// The names of the calls, with runs of one name folded into one.
std::vector<std::string> foldedNames(const std::vector<std::string>& calls)
{
    std::vector<std::string> names;
    for (const std::string& call : calls) {
        const std::string name = nameOf(call);
        // Only neighbours are folded, so a name can come back later. An attach, for instance,
        // shows DescribePixelFormat both before and after SetPixelFormat.
        if (names.empty() || names.back() != name) {
            names.push_back(name);
        }
    }
    return names;
}

// The result a call-log entry ends with.
std::string resultOf(const std::string& call)
{
    // Searches from the end so that the arguments cannot be taken for the result. From
    // "wglMakeCurrent(NULL, NULL) = 1" it returns "1"; an entry without a result gives an empty
    // string.
    const std::size_t at = call.rfind(" = ");
    return at == std::string::npos ? std::string() : call.substr(at + 3);
}

TEST(WglRecordTest, TheRecordFollowsItsSixteenColumnsWithoutGaps)
{
    using Row = wglrecord_t;
    EXPECT_TRUE(recordFollowsColumns(
        CRyRenderingDeviceContextWGL::ROW_COLUMNS, sizeof(Row),
        {RY_RECORD_FIELD(Row, contextId), RY_RECORD_FIELD(Row, viewId), RY_RECORD_FIELD(Row, pixelFormat),
         RY_RECORD_FIELD(Row, doubleBuffered), RY_RECORD_FIELD(Row, swapOnDeactivate),
         RY_RECORD_FIELD(Row, glExtensions), RY_RECORD_FIELD(Row, swapCopy), RY_RECORD_FIELD(Row, wglExtensions),
         RY_RECORD_FIELD(Row, activeDC), RY_RECORD_FIELD(Row, glContext), RY_RECORD_FIELD(Row, previousDC),
         RY_RECORD_FIELD(Row, previousContext), RY_RECORD_FIELD(Row, palette), RY_RECORD_FIELD(Row, swapHintEntry),
         RY_RECORD_FIELD(Row, swapHintLookedUp), RY_RECORD_FIELD(Row, textureProxy)}));
    // ROW_COLUMNS is read as pairs, with the type first and a second value that must be 0.
    // Seventeen pairs are checked: one for each of the sixteen columns and one more that follows
    // them.
    const int types[] = {0, 0, 0, 0, 0, 6, 0, 6, 5, 5, 5, 5, 5, 5, 0, 5, 100};
    for (int column = 0; column < 17; ++column) {
        EXPECT_EQ(types[column], CRyRenderingDeviceContextWGL::ROW_COLUMNS[2 * column]) << column;
        EXPECT_EQ(0, CRyRenderingDeviceContextWGL::ROW_COLUMNS[2 * column + 1]) << column;
    }
}

// Pins the order of calls in a whole attach and detach, and compares host blocks, windows and GL
// contexts with the state before.
TEST_F(WglContextTest, AttachMakesTheWindowFormatAndContextInOrderAndDetachUndoesThem)
{
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    // Counted once the view exists, so the view's own blocks do not disturb the comparison after
    // the detach.
    const std::size_t blocks = host.liveBlockCount();
    qvetTestClearCallLog();
    ASSERT_TRUE(attach(1, viewId));
    EXPECT_EQ(1, view(viewId)->lastPartialUpdates);
    EXPECT_TRUE(host.errors().empty());
    // wglShareLists and wglDeleteContext are asked for below but missing here: a first context has
    // no partner to share with, and a successful attach deletes none. The second wglMakeCurrent
    // puts back what was current before.
    EXPECT_EQ((std::vector<std::string>{"CreateWindowExA", "SetWindowPos", "SetTimer", "GetDC", "DescribePixelFormat", "SetPixelFormat",
                                        "DescribePixelFormat", "wglCreateContext", "wglMakeCurrent",
                                        "wglGetProcAddress", "wglGetExtensionsStringARB", "ReleaseDC",
                                        "wglMakeCurrent"}),
              foldedNames(callsOf({"CreateWindowExA", "SetTimer", "SetWindowPos", "GetDC", "ReleaseDC",
                                   "DescribePixelFormat",
                                   "SetPixelFormat", "wglCreateContext", "wglMakeCurrent", "wglShareLists",
                                   "wglGetProcAddress", "wglGetExtensionsStringARB", "wglDeleteContext"})));
    // The context is restored to none, and the window carries format 1.
    EXPECT_EQ("wglMakeCurrent(NULL, NULL) = 1", callsOf({"wglMakeCurrent"}).back());
    EXPECT_EQ(nullptr, wglGetCurrentContext());
    // The attach has released its DC already, so the format is read through a fresh one. It
    // belongs to the window and outlives the DC it was set through.
    HDC dc = GetDC(windowOf(viewId));
    EXPECT_EQ(1, GetPixelFormat(dc));
    ReleaseDC(windowOf(viewId), dc);
    EXPECT_EQ(1, liveWindows());
    EXPECT_EQ(1, qvetTestLiveGlContexts());
    ASSERT_NE(nullptr, wgl->getTextureProxy(1));
    EXPECT_EQ(1, wgl->getTextureProxy(1)->shareGroup());

    qvetTestClearCallLog();
    ASSERT_TRUE(wgl->detach(1));
    // The GL context has to go while its window still exists, so the order matters here and not
    // just the set of calls.
    EXPECT_EQ((std::vector<std::string>{"wglDeleteContext", "KillTimer", "DestroyWindow"}),
              foldedNames(callsOf({"wglDeleteContext", "KillTimer", "DestroyWindow"})));
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    EXPECT_EQ(blocks, host.liveBlockCount());
    EXPECT_EQ(nullptr, wgl->getTextureProxy(1));
    EXPECT_TRUE(host.errors().empty());
}

// The three switches are handed to attach as they are; format is the index the view must end up
// with.
struct PickCase {
    const char* name;
    int viewType;
    bool hardware, doubleBuffer, partial;
    int format;
};

TEST_F(WglContextTest, ViewsGetTheirFormatsFromTheDefaultList)
{
    // Each of the three switches alone moves a window view away from format 1: no hardware gives
    // 4, no double buffer 3, no partial updates 2. Bitmap views end at 8 whatever the switches
    // say.
    const PickCase cases[] = {
        {"Win32View", TestViewExtension::OWN_WINDOW, true, true, true, 1},
        {"HardwareOff", TestViewExtension::OWN_WINDOW, false, true, true, 4},
        {"DoubleBufferOff", TestViewExtension::OWN_WINDOW, true, false, true, 3},
        {"WithoutPartialUpdatesExchange", TestViewExtension::OWN_WINDOW, true, true, false, 2},
        {"ExternalView", TestViewExtension::HOST_WINDOW, true, true, true, 1},
        {"BitmapView", TestViewExtension::BITMAP, true, true, true, 8},
        {"BitmapViewHardwareOff", TestViewExtension::BITMAP, false, false, false, 8},
    };
    // Incremented before use, so the seven cases get ids 11 to 17 and none meets a record of an
    // earlier case.
    int contextId = 10;
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int viewId = makeView(c.viewType);
        ASSERT_TRUE(attach(++contextId, viewId, c.hardware, c.doubleBuffer, c.partial));
        // Asks the view's screen rather than a window for the DC, which works for the bitmap views
        // as well.
        HDC dc = view(viewId)->screen.getDC();
        EXPECT_EQ(c.format, GetPixelFormat(dc));
        view(viewId)->screen.releaseDC(dc);
        // The share group is the number of the pixel format, which is why contexts of equal format
        // find each other.
        EXPECT_EQ(c.format, wgl->getTextureProxy(contextId)->shareGroup());
        // A bitmap view is drawn without partial updates.
        EXPECT_EQ(c.viewType == TestViewExtension::BITMAP ? 0 : (c.partial ? 1 : 0), view(viewId)->lastPartialUpdates);
        EXPECT_TRUE(wgl->detach(contextId));
    }
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(WglContextTest, ContextsOfOneFormatShareWithTheFirstAndKeepItsTexturesUntilTheLastGoes)
{
    const int first = makeView(TestViewExtension::OWN_WINDOW);
    const int second = makeView(TestViewExtension::OWN_WINDOW);
    const int other = makeView(TestViewExtension::OWN_WINDOW);
    qvetTestClearCallLog();
    ASSERT_TRUE(attach(1, first));
    ASSERT_TRUE(attach(2, second));
    // With hardware off this context gets format 4, while the first two have format 1. Three
    // contexts are therefore created but lists are shared once.
    ASSERT_TRUE(attach(3, other, false));
    const std::vector<std::string> created = callsOf({"wglCreateContext"});
    ASSERT_EQ(3u, created.size());
    const std::vector<std::string> shares = callsOf({"wglShareLists"});
    ASSERT_EQ(1u, shares.size());
    // The older context comes first, as it is the one whose objects are shared with the newcomer.
    // The handles are taken from the results of the create calls in the log.
    EXPECT_EQ("wglShareLists(" + resultOf(created[0]) + ", " + resultOf(created[1]) + ") = 1", shares[0]);

    // A texture of the first context's share group.
    std::uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::int32_t resourceManager = 0;
    ASSERT_EQ(0, world->createResourceManager(1, &resourceManager, __FILE__, __LINE__));
    auto* resources = IRyResourceManagerExternalManagement::cast(
        host.services(), world->findResourceManager(resourceManager)->getInterface(2));
    std::int32_t resource = 0;
    // Format 2 with 2 x 2 pixels of three bytes uses exactly the 12 bytes above.
    ASSERT_EQ(0, resources->createDataResource(2, 2, 2, pixels, &resource));
    // Textures are made in whichever context is current, so the bind has to happen between
    // activate and deactivate.
    ASSERT_TRUE(wgl->activate(1, 0, false));
    ASSERT_TRUE(wgl->getTextureProxy(1)->bindTexture(resource));
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    ASSERT_TRUE(wgl->deactivate(1));

    ASSERT_TRUE(wgl->detach(1));
    ASSERT_TRUE(wgl->activate(2, 0, false));
    // The context that loaded the texture is gone, but the second one still holds the shared
    // objects, so the name must stay valid.
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(name)));
    ASSERT_TRUE(wgl->deactivate(2));
    ASSERT_TRUE(wgl->detach(2));
    ASSERT_TRUE(wgl->activate(3, 0, false));
    // The query needs a current context and the third is the last one left. It belongs to another
    // share group, where this name was never created.
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(name)));
    ASSERT_TRUE(wgl->deactivate(3));
    EXPECT_EQ(0, world->deleteResourceManager(resourceManager));
    EXPECT_TRUE(host.errors().empty());
}

// Format 1 of the default list is double buffered with swap copy and has
// the swap hint; the frames land in pixels as the buffer modes say.
TEST_F(WglContextTest, FullRedrawsGoToTheBackAndHintedPartialSwapsChangeOnlyTheHintedFront)
{
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    ASSERT_TRUE(attach(1, viewId));
    HWND window = windowOf(viewId);
    const CRyRect request(0, 0, 64, 48);

    // A full redraw draws to the back buffer, and deactivate brings it to the front with one swap.
    ASSERT_TRUE(wgl->activate(1, CRyRenderingDeviceContextWGL::BUFFER_FULL_REDRAW, false));
    wgl->setRegion(1, request, request);
    clearTo(1.0f, 0.0f, 0.0f);
    // GL may still be queueing the clear; the pixels are certain only once it has finished.
    glFinish();
    EXPECT_EQ(RED, pixel(window, BACK, 10, 10));
    qvetTestClearCallLog();
    ASSERT_TRUE(wgl->deactivate(1));
    EXPECT_EQ(1u, callsOf({"SwapBuffers"}).size());
    EXPECT_EQ(RED, pixel(window, FRONT, 10, 10));

    // Front only (the cursor): straight to the front, no swap.
    ASSERT_TRUE(wgl->activate(1, CRyRenderingDeviceContextWGL::BUFFER_FULL_REDRAW, true));
    wgl->setRegion(1, request, request);
    clearTo(0.0f, 0.0f, 1.0f);
    glFinish();
    EXPECT_EQ(BLUE, pixel(window, FRONT, 10, 10));
    qvetTestClearCallLog();
    ASSERT_TRUE(wgl->deactivate(1));
    EXPECT_TRUE(callsOf({"SwapBuffers"}).empty());
    EXPECT_EQ(BLUE, pixel(window, FRONT, 10, 10));

    // A partial update into the back buffer, scissored and hinted to one
    // region: the swap copies that region only, the front keeps the rest.
    ASSERT_TRUE(wgl->activate(1, CRyRenderingDeviceContextWGL::BUFFER_PARTIAL_UPDATE, false));
    qvetTestClearCallLog();
    // Rectangles count rows from the top, GL from the bottom. In a request 48 high, bottom edge 20
    // becomes y = 48 - 20 = 28, and the size is 24 - 8 = 16 by 20 - 4 = 16. The scissor box and
    // the hint must both come out as (8, 28, 16, 16).
    const CRyRect region(8, 4, 24, 20);
    wgl->setRegion(1, request, region);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::vector<GLint>{8, 28, 16, 16}), std::vector<GLint>(box, box + 4));
    EXPECT_EQ((std::vector<std::string>{"glAddSwapHintRectWIN(8, 28, 16, 16)"}), callsOf({"glAddSwapHintRectWIN"}));
    clearTo(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(wgl->deactivate(1));
    // Steps of 3 keep the number of reads down and still land near each edge: columns 6 and 9 lie
    // around the left edge, 21 and 24 around the right one.
    for (int y = 0; y < 48; y += 3) {
        for (int x = 0; x < 64; x += 3) {
            // Right and bottom edges are exclusive, so column 24 and row 20 must still show the
            // old blue.
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 20;
            ASSERT_EQ(inside ? GREEN : BLUE, pixel(window, FRONT, x, y)) << x << ", " << y;
        }
    }
    // A region that is the whole request switches the scissor off and
    // hints nothing.
    ASSERT_TRUE(wgl->activate(1, CRyRenderingDeviceContextWGL::BUFFER_PARTIAL_UPDATE, false));
    // Clears the log after the activate, so that the empty result below speaks for setRegion
    // alone.
    qvetTestClearCallLog();
    wgl->setRegion(1, request, request);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(callsOf({"glAddSwapHintRectWIN"}).empty());
    ASSERT_TRUE(wgl->deactivate(1));
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(host.printed().empty());
}

// Formats that cannot copy a part of the back buffer must draw a partial update straight to the
// front, as a swap would bring up stale pixels around it. A single-buffered format does so for
// full redraws too.
TEST_F(WglContextTest, SingleBufferedAndExchangingFormatsDrawPartialUpdatesToTheFrontWithoutSwapping)
{
    const int single = makeView(TestViewExtension::OWN_WINDOW);
    const int exchange = makeView(TestViewExtension::OWN_WINDOW);
    // By the switches of the format test above, context 1 has format 3 and context 2 has format 2.
    ASSERT_TRUE(attach(1, single, true, false, true));
    ASSERT_TRUE(attach(2, exchange, true, true, false));
    const CRyRect request(0, 0, 64, 48);
    // Both fronts blue to begin with.
    for (int id : {1, 2}) {
        // The last argument asks for the front buffer only, so the blue is visible without a swap.
        ASSERT_TRUE(wgl->activate(id, 0, true));
        clearTo(0.0f, 0.0f, 1.0f);
        ASSERT_TRUE(wgl->deactivate(id));
    }
    // Mode 0 is the full redraw and mode 1 the partial update. With the skipped pair, three
    // combinations are checked.
    for (int mode : {0, 1}) {
        for (int id : {1, 2}) {
            if (id == 2 && mode == 0) {
                continue; // a full redraw of the exchanging format swaps
            }
            SCOPED_TRACE(std::to_string(id) + " in mode " + std::to_string(mode));
            HWND window = windowOf(id == 1 ? single : exchange);
            ASSERT_TRUE(wgl->activate(id, mode, false));
            // The left half alone is opened for drawing. The clear must therefore change column 5
            // and leave column 40 blue.
            wgl->setRegion(id, request, CRyRect(0, 0, 32, 48));
            // Red stands for mode 0 and green for mode 1, so that a frame left over from the
            // previous round cannot pass for the new one.
            clearTo(mode == 0 ? 1.0f : 0.0f, mode == 1 ? 1.0f : 0.0f, 0.0f);
            qvetTestClearCallLog();
            ASSERT_TRUE(wgl->deactivate(id));
            EXPECT_TRUE(callsOf({"SwapBuffers"}).empty());
            EXPECT_EQ(mode == 0 ? RED : GREEN, pixel(window, FRONT, 5, 5));
            EXPECT_EQ(BLUE, pixel(window, FRONT, 40, 5));
        }
    }
    // Without partial updates the exchanging format gets no hint entry.
    EXPECT_FALSE(wgl->addSwapHintRect(2, request, CRyRect(0, 0, 1, 1)));
}

TEST_F(WglContextTest, ABitmapViewIsDrawnIntoItsDibSection)
{
    const int viewId = makeView(TestViewExtension::BITMAP);
    ASSERT_TRUE(attach(1, viewId));
    ASSERT_TRUE(wgl->activate(1, 0, false));
    clearTo(0.0f, 0.0f, 1.0f);
    qvetTestClearCallLog();
    ASSERT_TRUE(wgl->deactivate(1));
    // A memory DC has no second buffer to bring forward; the pixels are read straight from the
    // bitmap's memory.
    EXPECT_TRUE(callsOf({"SwapBuffers"}).empty());
    // Blue, green, red, unused in the 32-bit DIB.
    const std::uint8_t* bits = view(viewId)->bits;
    EXPECT_EQ(255, bits[0]);
    EXPECT_EQ(0, bits[1]);
    EXPECT_EQ(0, bits[2]);
    // The first byte of the last of 64 x 48 pixels. Together with the first pixel it shows that
    // the clear reached both ends of the bitmap, whichever way up the rows are stored.
    EXPECT_EQ(255, bits[(64 * 48 - 1) * 4]);
}

TEST_F(WglContextTest, TheHostsContextIsCurrentAgainAfterEachFrame)
{
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    ASSERT_TRUE(attach(1, viewId));
    const int hostView = makeView(TestViewExtension::HOST_WINDOW);
    HWND hostWindow = windowOf(hostView);
    HDC hostDC = GetDC(hostWindow);
    // Another format than the view's format 1, so the host's context is unlike the one the device
    // makes.
    ASSERT_TRUE(SetPixelFormat(hostDC, 3, nullptr));
    HGLRC hostContext = wglCreateContext(hostDC);
    ASSERT_TRUE(wglMakeCurrent(hostDC, hostContext));
    // Lets the host's later clear show in the window without a swap.
    glDrawBuffer(GL_FRONT);

    ASSERT_TRUE(wgl->activate(1, 0, false));
    // During the frame the device's own context must be current; the host's comes back with the
    // deactivate.
    EXPECT_NE(hostContext, wglGetCurrentContext());
    clearTo(1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(wgl->deactivate(1));
    EXPECT_EQ(hostContext, wglGetCurrentContext());
    // Context and DC are checked separately, because a context can be made current on another DC
    // of the same format.
    EXPECT_EQ(hostDC, wglGetCurrentDC());
    // A frame over another DC's context is worth a word.
    EXPECT_EQ((std::vector<std::string>{"Error: previous wgl context not null\n"}), host.printed());
    EXPECT_EQ(1, wglReports());
    // Drawing without any further make-current shows where GL output goes now: green has to land
    // in the host's window while the view keeps the red of its frame.
    clearTo(0.0f, 1.0f, 0.0f);
    glFinish();
    EXPECT_EQ(GREEN, pixel(hostWindow, FRONT, 3, 3));
    EXPECT_EQ(RED, pixel(windowOf(viewId), FRONT, 3, 3));

    // Attaching keeps the host's context current too.
    const int secondView = makeView(TestViewExtension::OWN_WINDOW);
    // An attach makes its new context current for a while to read the extensions, so it has to put
    // the host's back as well.
    ASSERT_TRUE(attach(2, secondView));
    EXPECT_EQ(hostContext, wglGetCurrentContext());
    // The context is taken off the thread before it is deleted, and the DC it used is released
    // last.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(hostContext);
    ReleaseDC(hostWindow, hostDC);
}

TEST_F(WglContextTest, EachFailureOfAFrameSaysSoAndLeavesTheDcReleased)
{
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    ASSERT_TRUE(attach(1, viewId));
    const CRyRect request(0, 0, 64, 48);
    // Compares the calls logged since the last clear of the log, so a step has to clear the log
    // before it relies on this.
    auto balanced = [] {
        return callsOf({"GetDC"}).size() == callsOf({"ReleaseDC"}).size();
    };

    // Records that are not there.
    EXPECT_FALSE(wgl->activate(7, 0, false));
    EXPECT_FALSE(wgl->deactivate(7));
    EXPECT_FALSE(wgl->addSwapHintRect(7, request, request));
    wgl->realizePalette(7);
    EXPECT_FALSE(wgl->detach(7));
    EXPECT_EQ(nullptr, wgl->getTextureProxy(7));
    // Six calls but five reports: asking for the texture proxy of a missing record is silent, as
    // the attach test relies on too.
    EXPECT_EQ(5, wglReports());
    EXPECT_TRUE(host.printed().empty());

    // Activating the current context again.
    host.clearErrors();
    qvetTestClearCallLog();
    ASSERT_TRUE(wgl->activate(1, 0, false));
    // The second activate succeeds but warns. It must be no failure, since the context the caller
    // wants is current.
    ASSERT_TRUE(wgl->activate(1, 0, false));
    EXPECT_EQ((std::vector<std::string>{"Warning: reactivating context 1\n"}), host.printed());
    EXPECT_EQ(1, wglReports());
    ASSERT_TRUE(wgl->deactivate(1));
    // Whatever the single deactivate left current is dropped here, so the next step starts with no
    // context.
    wglMakeCurrent(nullptr, nullptr);

    // A refused swap is said and the frame still ends.
    host.clearPrinted();
    host.clearErrors();
    ASSERT_TRUE(wgl->activate(1, 0, false));
    // Set after the activate, so that it meets the swap at the end of this frame. The failed swap
    // is reported once, but the frame still counts as ended and deactivate returns true.
    qvetTestFailCall("SwapBuffers", 0, 1);
    EXPECT_TRUE(wgl->deactivate(1));
    qvetTestClearFailures();
    EXPECT_EQ((std::vector<std::string>{"SwapBuffers() failed\n"}), host.printed());
    EXPECT_EQ(1, wglReports());
    EXPECT_EQ(nullptr, wglGetCurrentContext());

    // Deactivating a context that someone else made current elsewhere.
    host.clearPrinted();
    host.clearErrors();
    qvetTestClearCallLog();
    ASSERT_TRUE(wgl->activate(1, 0, false));
    // Takes the context away in the middle of a frame. The deactivate must then not swap, as the
    // drawing may have gone elsewhere, but it still has to give back the DC taken by the activate.
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_FALSE(wgl->deactivate(1));
    EXPECT_EQ((std::vector<std::string>{"Error: deactivating not active context 1\n"}), host.printed());
    EXPECT_TRUE(callsOf({"SwapBuffers"}).empty());
    EXPECT_TRUE(balanced());

    // A refused make-current: said, the host's (here: none) restored, the
    // DC released, false; the next frame works.
    host.clearPrinted();
    host.clearErrors();
    qvetTestClearCallLog();
    // Refuses one make-current, so the call that puts the previous context back is not affected.
    qvetTestFailCall("wglMakeCurrent", 0, 1);
    EXPECT_FALSE(wgl->activate(1, 0, false));
    qvetTestClearFailures();
    EXPECT_EQ((std::vector<std::string>{"Error making wgl context active\n"}), host.printed());
    EXPECT_EQ(1, wglReports());
    EXPECT_EQ(nullptr, wglGetCurrentContext());
    EXPECT_TRUE(balanced());
    // A full frame after the failure shows that the refused activate left no half-open state in
    // the record.
    EXPECT_TRUE(wgl->activate(1, 0, false));
    EXPECT_TRUE(wgl->deactivate(1));
}

// Follows one early failure into later frames: extensions can be read only while the context is
// current, so a record made without that lacks them for good.
TEST_F(WglContextTest, AContextMadeWithoutBeingCurrentHasNoExtensionsAndNoSwapHint)
{
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    // The first make-current of the attach fails; the restore works.
    qvetTestFailCall("wglMakeCurrent", 0, 1);
    // The attach still succeeds, because the context exists and can be made current by a later
    // frame.
    ASSERT_TRUE(attach(1, viewId));
    qvetTestClearFailures();
    EXPECT_EQ((std::vector<std::string>{"Error making wgl context active\n"}), host.printed());
    EXPECT_EQ(1, wglReports());
    EXPECT_TRUE(callsOf({"wglGetExtensionsStringARB"}).empty());

    // A partial update on the copying format then has no hint entry: the
    // draw buffer stays as it was and nothing is swapped.
    ASSERT_TRUE(wgl->activate(1, CRyRenderingDeviceContextWGL::BUFFER_PARTIAL_UPDATE, false));
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // GL_BACK is the initial draw buffer of a double-buffered context, so this value shows that
    // the activate did not choose one.
    EXPECT_EQ(GL_BACK, drawBuffer);
    EXPECT_FALSE(wgl->addSwapHintRect(1, CRyRect(0, 0, 64, 48), CRyRect(0, 0, 8, 8)));
    qvetTestClearCallLog();
    ASSERT_TRUE(wgl->deactivate(1));
    EXPECT_TRUE(callsOf({"SwapBuffers"}).empty());
}

// Goes through views that cannot carry a context, then an id that is already in use. In both cases
// the state before the call must be kept.
TEST_F(WglContextTest, BadViewsAndRepeatedIdsAttachNothing)
{
    const int wrongScreen = makeView(TestViewExtension::WRONG_SCREEN);
    const int noSurface = makeView(TestViewExtension::NO_SURFACE);
    const int reserved = makeView(TestViewExtension::RESERVED);
    const int good = makeView(TestViewExtension::OWN_WINDOW);
    const std::size_t blocks = host.liveBlockCount();

    EXPECT_FALSE(attach(1, 9999));
    // An unknown view is not reported by the WGL source, so the count of its reports stays 0.
    EXPECT_EQ(0, wglReports());
    host.clearErrors();
    EXPECT_FALSE(attach(1, wrongScreen));
    ASSERT_EQ(1u, host.errors().size());
    // The complaint must come from the screen interface's own cast, which names its header as the
    // place.
    EXPECT_NE(std::string::npos, host.errors()[0].file.find("IRyViewInterfaceScreen.h"));
    host.clearErrors();
    for (int viewId : {noSurface, reserved}) {
        EXPECT_FALSE(attach(1, viewId));
        // A successful attach leaves 0 or 1 here. The value -1 shows that the view was never given
        // a setting for partial updates.
        EXPECT_EQ(-1, view(viewId)->lastPartialUpdates);
    }
    EXPECT_EQ(0, wglReports());
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(blocks, host.liveBlockCount());

    ASSERT_TRUE(attach(1, good));
    // Taken with the first attach in place, because the refused second one must leave exactly that
    // state.
    const std::size_t attached = host.liveBlockCount();
    EXPECT_FALSE(attach(1, good));
    EXPECT_EQ(1, wglReports());
    EXPECT_EQ(1, liveWindows());
    EXPECT_EQ(1, qvetTestLiveGlContexts());
    EXPECT_EQ(attached, host.liveBlockCount());
    // The record from the first attach has to work still; a repeated id must not replace or damage
    // it.
    EXPECT_TRUE(wgl->activate(1, 0, false));
    EXPECT_TRUE(wgl->deactivate(1));
}

// Every step of an attach that can be refused, and what is left: no
// window, timer, GL context, palette or host block.
TEST_F(WglContextTest, ARefusedAttachLeavesNothingBehind)
{
    // An 8-bit palette format among the window formats, so that the
    // palette is made on the way.
    PIXELFORMATDESCRIPTOR formats[2] = {};
    for (PIXELFORMATDESCRIPTOR& f : formats) {
        f.nSize = sizeof f;
        f.nVersion = 1;
        // PFD_NEED_PALETTE makes the attach build a palette. The colour bits fill one byte: red 0
        // to 2, green 3 to 5, blue 6 and 7.
        f.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_NEED_PALETTE | PFD_DOUBLEBUFFER | PFD_SWAP_COPY;
        f.cColorBits = 8;
        f.cRedBits = 3;
        f.cGreenBits = 3;
        f.cGreenShift = 3;
        f.cBlueBits = 2;
        f.cBlueShift = 6;
        f.cDepthBits = 24;
    }
    // The second entry differs in lacking OpenGL support. Installed on its own, it gives a list in
    // which no format can be chosen.
    formats[1].dwFlags &= ~static_cast<DWORD>(PFD_SUPPORT_OPENGL);
    qvetTestSetPixelFormats(QVET_TEST_WINDOW_DCS, formats, 1);
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    TestViewExtension::TestView* v = view(viewId);

    // Takes the block count from before the attempt. The comparison of GetDC and ReleaseDC holds
    // for the log since its last clear, so the log is cleared before each attempt.
    auto nothingLeft = [&](std::size_t blocks) {
        EXPECT_EQ(0, liveWindows());
        EXPECT_EQ(0, qvetTestLiveGlContexts());
        EXPECT_EQ(0, qvetTestLivePalettes());
        EXPECT_EQ(blocks, host.liveBlockCount());
        EXPECT_EQ(callsOf({"GetDC"}).size(), callsOf({"ReleaseDC"}).size());
        EXPECT_EQ(nullptr, wglGetCurrentContext());
    };
    // A way to make the attach fail: plan arms it, and reports is the number of error reports
    // expected from the WGL source itself.
    struct Refusal {
        const char* name;
        std::function<void()> plan;
        int reports;
    };
    const std::vector<Refusal> refusals = {
        {"window", [&] { v->failCreate = true; }, 0},
        {"device context", [&] { v->noDC = true; }, 0},
        {"no format", [&] { qvetTestSetPixelFormats(QVET_TEST_WINDOW_DCS, formats + 1, 1); }, 1},
        {"format count", [&] { qvetTestFailCall("DescribePixelFormat", 0, 1); }, 1},
        {"context", [&] { qvetTestFailCall("wglCreateContext", 0, 1); }, 0},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Measured anew per round, so that a block lost in one round is blamed on that round and
        // not on those after it.
        const std::size_t blocks = host.liveBlockCount();
        host.clearErrors();
        qvetTestClearCallLog();
        refusal.plan();
        EXPECT_FALSE(attach(1, viewId));
        // All kinds of failure are taken back whichever one was armed, and before the checks, so a
        // failed check cannot pass a refusal on to the next round.
        v->failCreate = false;
        v->noDC = false;
        qvetTestClearFailures();
        qvetTestSetPixelFormats(QVET_TEST_WINDOW_DCS, formats, 1);
        EXPECT_EQ(refusal.reports, wglReports());
        nothingLeft(blocks);
    }

    // Refused host memory and table calls, one step after the other. A
    // refused cursor close leaves the host's cursor open.
    expectsClosedCursors = false;
    for (int kind = 0; kind < 2; ++kind) {
        // Has no upper bound of its own, since the number of calls an attach makes is not fixed
        // here. If it makes five, rounds 1 to 5 refuse one call each; in round 6 just five calls
        // happen, 5 < 6, the attach must succeed and the loop ends.
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(kind == 0 ? "allocation " : "table call ") + std::to_string(nth));
            const std::size_t blocks = host.liveBlockCount();
            qvetTestClearCallLog();
            // The host's counters keep running, so the calls of this attach are the difference of
            // two readings.
            const long before = kind == 0 ? host.allocationCalls() : host.tableCalls();
            if (kind == 0) {
                host.failAllocation(nth);
            } else {
                host.failTableCall(nth);
            }
            const bool attached = attach(1, viewId);
            // Read before the detach below, whose own calls would otherwise be counted and could
            // keep the loop going.
            const long calls = (kind == 0 ? host.allocationCalls() : host.tableCalls()) - before;
            host.clearAllocationFailures();
            host.clearTableFailures();
            // An attach may get through in spite of a refused call, so both outcomes are accepted.
            // What counts is that a failure leaves nothing and a success can be detached.
            if (attached) {
                EXPECT_TRUE(wgl->detach(1));
            } else {
                nothingLeft(blocks);
            }
            if (calls < nth) {
                EXPECT_TRUE(attached);
                break;
            }
        }
    }
    // After all those refusals the same view and id must still work. The live palette confirms
    // that the palette was made on the way, so its release was tested as well.
    EXPECT_TRUE(attach(1, viewId));
    EXPECT_EQ(1, qvetTestLivePalettes());
    EXPECT_TRUE(wgl->detach(1));
    EXPECT_EQ(0, qvetTestLivePalettes());
}

TEST_F(WglContextTest, APaletteFormatsPaletteIsRealizedInTheViewsDcAndGoesAtDetach)
{
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_NEED_PALETTE;
    format.cColorBits = 8;
    format.cRedBits = 3;
    format.cGreenBits = 3;
    format.cGreenShift = 3;
    format.cBlueBits = 2;
    format.cBlueShift = 6;
    // Replaces the list for window DCs by this one format, so the choice cannot fall on a format
    // without a palette.
    qvetTestSetPixelFormats(QVET_TEST_WINDOW_DCS, &format, 1);
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    ASSERT_TRUE(attach(1, viewId));
    EXPECT_EQ(1, qvetTestLivePalettes());
    qvetTestClearCallLog();
    host.clearErrors();
    wgl->realizePalette(1);
    // The order matters to GDI: UnrealizeObject makes the next realization map the colours anew,
    // and a palette has to be selected into a DC before it can be realized there.
    EXPECT_EQ((std::vector<std::string>{"UnrealizeObject", "SelectPalette", "RealizePalette"}),
              foldedNames(callsOf({"UnrealizeObject", "SelectPalette", "RealizePalette"})));
    const std::vector<std::string> selects = callsOf({"SelectPalette"});
    ASSERT_EQ(1u, selects.size());
    // The first argument is the DC; NULL would mean that the palette was selected into no view at
    // all.
    EXPECT_EQ(std::string::npos, selects[0].find("SelectPalette(NULL"));
    EXPECT_EQ(1, wglReports()); // the trace
    EXPECT_EQ(callsOf({"GetDC"}).size(), callsOf({"ReleaseDC"}).size());

    ASSERT_TRUE(wgl->detach(1));
    EXPECT_EQ(0, qvetTestLivePalettes());

    // A format without a palette realizes nothing.
    qvetTestResetPixelFormats();
    // Uses the same view again, now with a format from the default list that needs no palette.
    ASSERT_TRUE(attach(2, viewId));
    qvetTestClearCallLog();
    host.clearErrors();
    wgl->realizePalette(2);
    EXPECT_TRUE(callsOf({"RealizePalette"}).empty());
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(WglContextTest, AWindowThatKeepsItsFormatIsRecordedWithTheFormatItHas)
{
    const int viewId = makeView(TestViewExtension::HOST_WINDOW);
    // Gives the host's window format 1. Windows lets the pixel format of a window be set once, and
    // this window outlives the detach.
    ASSERT_TRUE(attach(1, viewId, true));
    ASSERT_TRUE(wgl->detach(1));
    // Hardware off chooses format 4, which the host's window refuses.
    host.clearErrors();
    ASSERT_TRUE(attach(1, viewId, false));
    EXPECT_EQ(1u, host.errors().size());
    // The record has to hold the format the window really has. With the requested 4 it would join
    // the wrong share group, and sharing between different formats can fail.
    EXPECT_EQ(1, wgl->getTextureProxy(1)->shareGroup());
    host.clearErrors();
    ASSERT_TRUE(wgl->activate(1, 0, false));
    clearTo(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(wgl->deactivate(1));
    // The frame must reach the window even though the attach could not have the format it asked
    // for.
    EXPECT_EQ(RED, pixel(windowOf(viewId), FRONT, 1, 1));
    EXPECT_TRUE(host.printed().empty());
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(WglContextTest, ADetachRefusedByTheWindowKeepsNoProxyAndCanBeRepeated)
{
    const int viewId = makeView(TestViewExtension::OWN_WINDOW);
    ASSERT_TRUE(attach(1, viewId));
    // Taken while the record is complete, so the count after the half-finished detach must be
    // lower.
    const std::size_t blocks = host.liveBlockCount();
    view(viewId)->failDestroy = true;
    EXPECT_FALSE(wgl->detach(1));
    // The proxy and the GL context are gone although the detach failed; only the window refused to
    // go.
    EXPECT_EQ(nullptr, wgl->getTextureProxy(1));
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    EXPECT_LT(host.liveBlockCount(), blocks);
    // Without its context the record is not made current.
    EXPECT_FALSE(wgl->activate(1, 0, false));
    EXPECT_EQ(nullptr, wglGetCurrentContext());

    view(viewId)->failDestroy = false;
    // The record was kept for this second try. It must cope with a context and a proxy that were
    // released the first time.
    EXPECT_TRUE(wgl->detach(1));
    EXPECT_EQ(0, liveWindows());
    EXPECT_TRUE(host.misuses().empty());
}

TEST_F(WglContextTest, RecordsLeftAtTheEndAreReleasedWithTheTable)
{
    const int window = makeView(TestViewExtension::OWN_WINDOW);
    const int bitmap = makeView(TestViewExtension::BITMAP);
    // Taken before the attaches but after the device's context table was made, so that table is
    // part of the count.
    const std::size_t blocks = host.liveBlockCount();
    ASSERT_TRUE(attach(1, window));
    ASSERT_TRUE(attach(2, bitmap));
    // No detach comes first: deleting the table has to release the window, the contexts and the
    // proxies of both records by itself.
    ryPlacementDelete(host.services(), wgl, 0, __FILE__, __LINE__);
    // The object is gone, so the pointer is cleared to keep later code from using it.
    wgl = nullptr;
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    // Only the table's own block went besides.
    EXPECT_EQ(blocks - 1, host.liveBlockCount());
}

} // namespace
