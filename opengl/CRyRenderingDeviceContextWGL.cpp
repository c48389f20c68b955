/*
 * Keeps one table row per GL context and takes it through attach, activate, deactivate and detach.
 * Methods look the row up by context id into a local wglrecord_t, change that copy and store it
 * with writeRecord, so a change that isn't written back is lost. Views are looked up again by id
 * when needed, and their DC is held only for an attach, a frame or a single step. attach inserts
 * its row last, and discard undoes an attach that fails before that; detach stores its progress in
 * the row. activate and deactivate form a pair, with the DC and the previously current context
 * carried between them in the row.
 */
#include "opengl/CRyRenderingDeviceContextWGL.h"

#include "BRyView.h"
#include "IRyViewInterfaceScreen.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "opengl/CRyPixelFormatWGL.h"
#include "opengl/CRyRenderingDeviceTextureManager.h"
#include "platform/win32/gl.h"
#include "platform/win32/kernel32.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using OpenGLHost = CRyModuleHost<openGLRuntime>;

// View subtypes.
enum { VIEW_NONE = 0, VIEW_WIN32 = 1, VIEW_EXTERNAL = 2, VIEW_BITMAP = 3, VIEW_RESERVED = 4 };

const int kTableDescriptor[] = {50, 50};
const int kUniqueIndex[] = {1, 1};
// Column 0 is contextId, the only key column, so lookups, updates and removals through the index
// need just that field set in the record.
const int kKeys[] = {0, RY_KEY_LIST_END};

// Silent when the host services are missing, so error paths can call it without checking first.
void report(const char* file, int line)
{
    if (IRyCRT* crt = OpenGLHost::services()) {
        crt->error(file, line);
    }
}

template <class... Arguments>
void print(const char* format, Arguments... arguments)
{
    if (IRyCRT* crt = OpenGLHost::services()) {
        crt->printf(format, arguments...);
    }
}

bool sameRect(const CRyRect& a, const CRyRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The region in GL window coordinates (y up) within a request of height H.
struct GlRect {
    GLint x, y;
    GLsizei width, height;
};

// GL counts y from the bottom, so the region's bottom edge becomes the origin. Only the request's
// height enters; the region's own coordinates are used as they are. With a request from top 0 to
// bottom 100 and a region of left 10, top 20, right 60, bottom 50, the result is x 10, y 100 - 50
// = 50, width 50, height 30.
GlRect glRectOf(const CRyRect& request, const CRyRect& region)
{
    const int height = request.bottom - request.top;
    return GlRect{region.left, height - region.bottom, region.right - region.left, region.bottom - region.top};
}

} // namespace

// One type and 0 pair per field of wglrecord_t, in declaration order: a field added, moved or
// resized there needs the same change here. The string copies are held as integers and so use the
// pointer-width type, while handles and pointers use the pointer type.
const int CRyRenderingDeviceContextWGL::ROW_COLUMNS[] = {
    RY_COLUMN_INT32,   0, RY_COLUMN_INT32,         0, RY_COLUMN_INT32,   0, RY_COLUMN_INT32,         0,
    RY_COLUMN_INT32,   0, RY_COLUMN_POINTER_WIDTH, 0, RY_COLUMN_INT32,   0, RY_COLUMN_POINTER_WIDTH, 0,
    RY_COLUMN_POINTER, 0, RY_COLUMN_POINTER,       0, RY_COLUMN_POINTER, 0, RY_COLUMN_POINTER,       0,
    RY_COLUMN_POINTER, 0, RY_COLUMN_POINTER,       0, RY_COLUMN_INT32,   0, RY_COLUMN_POINTER,       0,
    RY_COLUMN_END,     0};

CRyRenderingDeviceContextWGL::CRyRenderingDeviceContextWGL(int worldId, CRyRenderingDeviceTextureManager* textures)
    : m_worldId(worldId), m_textures(textures), m_table(0), m_index(0)
{
    // A constructor can't return failure, so a missing store, table or index just leaves its
    // handle at 0, which isValid then shows.
    IRyTableStore* tables = OpenGLHost::tables();
    if (tables == nullptr) {
        return;
    }
    m_table = tables->createTable(kTableDescriptor, ROW_COLUMNS, __FILE__, __LINE__);
    if (m_table != 0) {
        m_index = tables->createIndex(m_table, kUniqueIndex, kKeys, __FILE__, __LINE__);
    }
}

CRyRenderingDeviceContextWGL::~CRyRenderingDeviceContextWGL()
{
    IRyTableStore* tables = OpenGLHost::tables();
    if (tables == nullptr) {
        return;
    }
    if (m_table != 0 && m_index != 0) {
        // Records left behind by contexts never detached: detach them now,
        // and give back what a refused detach would keep.
        std::vector<std::int32_t> ids;
        // The ids are gathered first and the cursor closed, because detach removes rows from the
        // table this loop walks.
        const RyTableHandle cursor = tables->openCursor(m_table, __FILE__, __LINE__);
        if (cursor != 0) {
            wglrecord_t record;
            while (tables->next(cursor, &record) == RY_CURSOR_ROW) {
                ids.push_back(record.contextId);
            }
            tables->closeCursor(cursor);
        }
        for (std::int32_t id : ids) {
            if (detach(id)) {
                continue;
            }
            // The row is read again, since the refused detach may have changed it. This is the
            // case when a view is already gone: its GL context was deleted, but the row and its
            // strings stayed.
            wglrecord_t record;
            if (findRecord(id, &record)) {
                freeTexts(record);
                tables->remove(m_index, &record);
            }
        }
    }
    // The index goes before the table it was built on.
    if (m_index != 0) {
        tables->destroyIndex(m_index);
    }
    if (m_table != 0) {
        tables->destroyTable(m_table);
    }
}

bool CRyRenderingDeviceContextWGL::isValid() const
{
    return m_table != 0 && m_index != 0 && m_textures != nullptr;
}

// The record is cleared before the lookup, so after a miss it holds zeros and the id, not
// leftovers from the caller's stack. A missing table store or index counts as a miss.
bool CRyRenderingDeviceContextWGL::findRecord(int contextId, wglrecord_t* record)
{
    IRyTableStore* tables = OpenGLHost::tables();
    std::memset(record, 0, sizeof *record);
    record->contextId = contextId;
    return tables != nullptr && m_index != 0 && tables->find(m_index, record) == 0;
}

bool CRyRenderingDeviceContextWGL::writeRecord(const wglrecord_t& record)
{
    IRyTableStore* tables = OpenGLHost::tables();
    return tables != nullptr && tables->update(m_index, &record) == 0;
}

// Resolves world, view and screen by id at each call instead of keeping a pointer, so a view
// deleted in between gives null. The subtype is written once the view is found, even if its screen
// then turns out to be missing.
IRyViewInterfaceScreen* CRyRenderingDeviceContextWGL::screenOf(int viewId, int* subtype)
{
    CRyWorld* world = OpenGLHost::findWorld(m_worldId);
    BRyView* view = world != nullptr ? world->findView(viewId) : nullptr;
    if (view == nullptr) {
        return nullptr;
    }
    if (subtype != nullptr) {
        *subtype = view->subtype();
    }
    return IRyViewInterfaceScreen::cast(OpenGLHost::services(), view->getInterface(RY_VIEW_INTERFACE_SCREEN));
}

// A null text gives 0 without being a refusal, since a driver may have no string to offer. Only a
// failed allocation sets refused, and the flag is never cleared here, so one flag can cover
// several calls.
std::intptr_t CRyRenderingDeviceContextWGL::copyText(const char* text, bool* refused)
{
    IRyCRT* crt = OpenGLHost::services();
    if (text == nullptr || crt == nullptr) {
        return 0;
    }
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(crt->alloc(length + 1, OpenGLHost::pool(), __FILE__, __LINE__));
    if (copy == nullptr) {
        *refused = true;
        return 0;
    }
    // Clearing length + 1 bytes leaves the terminator in place after the copy of length bytes.
    std::memset(copy, 0, length + 1);
    std::memcpy(copy, text, length);
    return reinterpret_cast<std::intptr_t>(copy);
}

void CRyRenderingDeviceContextWGL::freeTexts(wglrecord_t& record)
{
    // Packed fields are copied out and in, never referred to.
    const std::intptr_t texts[2] = {record.glExtensions, record.wglExtensions};
    for (std::intptr_t text : texts) {
        if (text != 0) {
            OpenGLHost::services()->free(reinterpret_cast<void*>(text), OpenGLHost::pool(), __FILE__, __LINE__);
        }
    }
    // Zeroed so that a second call frees nothing. Only the caller's copy changes; the row keeps
    // the old addresses until it is written or removed.
    record.glExtensions = 0;
    record.wglExtensions = 0;
}

bool CRyRenderingDeviceContextWGL::findFirst(const std::function<bool(const wglrecord_t&)>& match, wglrecord_t* found,
                                             bool* scanned)
{
    IRyTableStore* tables = OpenGLHost::tables();
    const RyTableHandle cursor = tables->openCursor(m_table, __FILE__, __LINE__);
    *scanned = cursor != 0;
    if (cursor == 0) {
        return false;
    }
    bool matched = false;
    // The match is tested before next is called, so found still holds the matching row when the
    // loop ends. Without a match it holds whatever was read last and must not be used.
    while (!matched && tables->next(cursor, found) == RY_CURSOR_ROW) {
        matched = match(*found);
    }
    tables->closeCursor(cursor);
    return matched;
}

// Rows whose context has already been deleted are passed over. attach calls this before inserting
// its own row, so a new context can't be paired with itself.
HGLRC CRyRenderingDeviceContextWGL::firstContextOfFormat(int pixelFormat)
{
    wglrecord_t first;
    bool scanned = false;
    const bool found = findFirst(
        [pixelFormat](const wglrecord_t& r) { return r.pixelFormat == pixelFormat && r.glContext != nullptr; },
        &first, &scanned);
    return found ? first.glContext : nullptr;
}

// The caller's own id is left out because its row is still in the table while it is being
// detached.
bool CRyRenderingDeviceContextWGL::formatInUse(int pixelFormat, int contextId)
{
    wglrecord_t other;
    bool scanned = false;
    const bool found = findFirst(
        [pixelFormat, contextId](const wglrecord_t& r) { return r.contextId != contextId && r.pixelFormat == pixelFormat; },
        &other, &scanned);
    // Unknown when the table cannot be read: keep the textures rather than
    // pull them from under a context still using them.
    return found || !scanned;
}

// Works on a record at any stage of attach, because fields not reached yet are still null from the
// initial clearing. The screen must not be null. Pass heldDC as null once the DC has been
// released, or it would be released twice.
void CRyRenderingDeviceContextWGL::discard(wglrecord_t& record, IRyViewInterfaceScreen* screen, HDC heldDC)
{
    if (record.textureProxy != nullptr) {
        ryPlacementDelete(OpenGLHost::services(), record.textureProxy, OpenGLHost::pool(), __FILE__, __LINE__);
        record.textureProxy = nullptr;
    }
    freeTexts(record);
    if (record.glContext != nullptr) {
        // The context is taken off the thread before it is deleted, which also gives the host back
        // the one it had.
        if (wglGetCurrentContext() == record.glContext) {
            wglMakeCurrent(record.previousDC, record.previousContext);
        }
        wglDeleteContext(record.glContext);
        record.glContext = nullptr;
    }
    if (record.palette != nullptr) {
        DeleteObject(record.palette);
        record.palette = nullptr;
    }
    if (heldDC != nullptr) {
        screen->releaseDC(heldDC);
    }
    // Last, since the DC and the GL context belong to this window.
    screen->destroyWindow();
}

bool CRyRenderingDeviceContextWGL::attach(int contextId, int viewId, bool hardware, bool doubleBuffer,
                                          bool partialUpdates)
{
    int subtype = VIEW_NONE;
    IRyViewInterfaceScreen* screen = screenOf(viewId, &subtype);
    if (screen == nullptr) {
        return false;
    }
    wglrecord_t record;
    // isValid comes first so that no lookup is made without an index. A context id that already
    // has a row is refused and that row stays untouched.
    if (!isValid() || findRecord(contextId, &record)) {
        report(__FILE__, __LINE__);
        return false;
    }
    // Views of these subtypes have no surface to draw on: nothing is made.
    if (subtype == VIEW_NONE || subtype == VIEW_RESERVED) {
        return false;
    }
    int drawToBitmap = CRyPixelFormatWGL::INDIFFERENT;
    int drawToWindow = CRyPixelFormatWGL::INDIFFERENT;
    if (subtype == VIEW_WIN32 || subtype == VIEW_EXTERNAL) {
        drawToWindow = CRyPixelFormatWGL::MUST;
    } else if (subtype == VIEW_BITMAP) {
        // A bitmap view has no front and back buffer to swap, so both buffering requests are
        // dropped, whatever the caller asked for.
        drawToBitmap = CRyPixelFormatWGL::MUST;
        drawToWindow = CRyPixelFormatWGL::MUST_NOT;
        doubleBuffer = false;
        partialUpdates = false;
    }

    // The window has to exist before its DC can be fetched; a nonzero result means nothing was
    // created, so there is nothing to undo.
    if (screen->createWindow(partialUpdates ? 1 : 0) != 0) {
        return false;
    }
    HDC dc = screen->getDC();
    if (dc == nullptr) {
        screen->destroyWindow();
        return false;
    }
    // All handles start out null, which is what lets discard run from any failure below.
    std::memset(&record, 0, sizeof record);
    record.contextId = contextId;
    record.viewId = viewId;
    // Taken before the new context is made current, so the host's own context can be put back.
    record.previousDC = wglGetCurrentDC();
    record.previousContext = wglGetCurrentContext();

    CRyPixelFormatWGL formats(dc);
    int index = formats.choose(partialUpdates, hardware ? CRyPixelFormatWGL::STRONGLY_FOR : CRyPixelFormatWGL::MUST_NOT,
                               doubleBuffer ? CRyPixelFormatWGL::STRONGLY_FOR : CRyPixelFormatWGL::MUST_NOT,
                               drawToBitmap, drawToWindow, CRyPixelFormatWGL::INDIFFERENT, CRyPixelFormatWGL::FOR,
                               CRyPixelFormatWGL::STRONGLY_FOR, CRyPixelFormatWGL::FOR,
                               CRyPixelFormatWGL::INDIFFERENT, CRyPixelFormatWGL::INDIFFERENT);
    if (index == -1) {
        report(__FILE__, __LINE__);
        discard(record, screen, dc);
        return false;
    }
    // A window keeps the first format set on it (a host window attached
    // again): the context then follows that one, so the record does too.
    if (!formats.setPixelFormat(index)) {
        // GetPixelFormat gives 0 on failure, and the chosen index is then kept. If 7 was chosen
        // but the window already has 4, everything from here on uses 4.
        const int actual = GetPixelFormat(dc);
        if (actual > 0) {
            index = actual;
        }
    }
    // From here the record answers for the palette: discard or detach deletes it.
    record.palette = formats.palette();
    record.pixelFormat = index;
    record.doubleBuffered = formats.isDoubleBuffered(index) ? 1 : 0;
    record.swapCopy = formats.copiesOnSwap(index) ? 1 : 0;

    // A GL context takes the pixel format of its DC, so this can only follow setPixelFormat.
    record.glContext = wglCreateContext(dc);
    if (record.glContext == nullptr) {
        discard(record, screen, dc);
        return false;
    }
    // The extension strings and wglGetProcAddress need a current context. Failure here doesn't end
    // the attach: the strings stay 0, and activate then finds no swap hint.
    const bool current = wglMakeCurrent(dc, record.glContext) != FALSE;
    if (!current) {
        print("Error making wgl context active\n");
        report(__FILE__, __LINE__);
    }
    // Sharing has to be set up while the new context has no lists or textures of its own, so it
    // comes before anything is drawn or bound.
    if (HGLRC first = firstContextOfFormat(index)) {
        wglShareLists(first, record.glContext);
    }
    bool refused = false;
    if (current) {
        record.glExtensions = copyText(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), &refused);
        const auto extensionsOf =
            procAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
        if (extensionsOf != nullptr) {
            record.wglExtensions = copyText(extensionsOf(dc), &refused);
        }
    }
    // Neither the DC nor the context is kept past attach; activate fetches both for each frame.
    // The previous pair is cleared because it was valid only for this call.
    screen->releaseDC(dc);
    wglMakeCurrent(record.previousDC, record.previousContext);
    record.previousDC = nullptr;
    record.previousContext = nullptr;
    // The DC was released above, so discard gets null for it.
    if (refused) {
        discard(record, screen, nullptr);
        return false;
    }

    // The pixel format index is the proxy's share group, so contexts of one format find the same
    // texture rows and GL names.
    record.textureProxy = ryPlacementNew<CRyRenderingDeviceTextureManagerProxy>(
        OpenGLHost::services(), OpenGLHost::pool(), __FILE__, __LINE__, *m_textures, index);
    // The insert is the last step that can fail: a false result leaves no row behind, and discard
    // frees the proxy along with the rest.
    if (record.textureProxy == nullptr || OpenGLHost::tables()->insert(m_table, &record) != 0) {
        discard(record, screen, nullptr);
        return false;
    }
    return true;
}

bool CRyRenderingDeviceContextWGL::activate(int contextId, int bufferMode, bool frontOnly)
{
    wglrecord_t record;
    if (!findRecord(contextId, &record)) {
        report(__FILE__, __LINE__);
        return false;
    }
    IRyViewInterfaceScreen* screen = screenOf(record.viewId);
    if (screen == nullptr) {
        report(__FILE__, __LINE__);
        return false;
    }
    // Made current with no context, the call would succeed and draw
    // nowhere.
    if (record.glContext == nullptr) {
        report(__FILE__, __LINE__);
        return false;
    }
    HDC dc = screen->getDC();
    if (dc == nullptr) {
        return false;
    }
    // Kept in the row because deactivate, a separate call, has to restore them.
    record.previousDC = wglGetCurrentDC();
    record.previousContext = wglGetCurrentContext();
    if (record.previousContext == record.glContext) {
        print("Warning: reactivating context %d\n", contextId);
        report(__FILE__, __LINE__);
    }
    record.activeDC = dc;
    // On failure the thread gets its earlier context back and the DC is released. The row was not
    // written, so it still describes an inactive context.
    if (!wglMakeCurrent(dc, record.glContext)) {
        print("Error making wgl context active\n");
        report(__FILE__, __LINE__);
        wglMakeCurrent(record.previousDC, record.previousContext);
        screen->releaseDC(dc);
        return false;
    }

    // frontOnly overrides bufferMode and draws straight to the visible buffer, so no swap is due.
    if (frontOnly) {
        glDrawBuffer(GL_FRONT);
        record.swapOnDeactivate = 0;
    } else if (bufferMode == BUFFER_FULL_REDRAW) {
        // A full redraw replaces the whole picture, so it can use the back buffer whatever a swap
        // does to its contents. A single-buffered format has only the front.
        glDrawBuffer(record.doubleBuffered != 0 ? GL_BACK : GL_FRONT);
        record.swapOnDeactivate = record.doubleBuffered != 0 ? 1 : 0;
    } else if (bufferMode == BUFFER_PARTIAL_UPDATE) {
        // A partial update relies on the pixels outside the region surviving. If a swap may leave
        // the back buffer undefined, or there is none, drawing goes to the front.
        if (record.doubleBuffered == 0 || record.swapCopy == 0) {
            glDrawBuffer(GL_FRONT);
            record.swapOnDeactivate = 0;
        } else {
            // Looked up once per record, and here because wglGetProcAddress needs this context to
            // be current. The flag is set even when nothing is found, so the string isn't searched
            // at every frame.
            if (record.swapHintLookedUp == 0) {
                // Without an extension string (no context was current at
                // attach) there is no swap hint.
                const char* extensions = reinterpret_cast<const char*>(record.glExtensions);
                if (extensions != nullptr && record.swapHintEntry == nullptr &&
                    OpenGLHost::services()->strstr(extensions, "GL_WIN_swap_hint") != nullptr) {
                    record.swapHintEntry = wglGetProcAddress("glAddSwapHintRectWIN");
                }
                record.swapHintLookedUp = 1;
            }
            // Without a hint the whole back buffer would be copied over the
            // front; drawing stays where it was told last.
            if (record.swapHintEntry != nullptr) {
                glDrawBuffer(GL_BACK);
                record.swapOnDeactivate = 1;
            }
        }
    }
    // deactivate reads the DC, the previous context and the swap flag from the table. If they
    // can't be stored, the activation is undone, as nothing could end it properly later.
    if (!writeRecord(record)) {
        report(__FILE__, __LINE__);
        wglMakeCurrent(record.previousDC, record.previousContext);
        screen->releaseDC(dc);
        return false;
    }
    return true;
}

bool CRyRenderingDeviceContextWGL::deactivate(int contextId)
{
    wglrecord_t record;
    if (!findRecord(contextId, &record)) {
        report(__FILE__, __LINE__);
        return false;
    }
    IRyViewInterfaceScreen* screen = screenOf(record.viewId);
    if (screen == nullptr) {
        return false;
    }
    HDC dc = record.activeDC;
    bool restored = true;
    // If another context is current, there is neither a swap nor a restore, as both would disturb
    // someone else's drawing. The DC is still released and the row cleared, but the result is
    // false.
    if (record.glContext == nullptr || wglGetCurrentContext() != record.glContext) {
        print("Error: deactivating not active context %d\n", contextId);
        restored = false;
    } else {
        // The swap comes before the context is taken away. A failed swap is reported but doesn't
        // change the result, which speaks only for the restore and the write.
        if (record.swapOnDeactivate != 0 && !SwapBuffers(dc)) {
            print("SwapBuffers() failed\n");
            report(__FILE__, __LINE__);
        }
        if (record.previousDC != nullptr) {
            print("Error: previous wgl context not null\n");
            report(__FILE__, __LINE__);
        }
        wglMakeCurrent(record.previousDC, record.previousContext);
    }
    // A null activeDC marks the frame as over; realizePalette then borrows the view's DC instead.
    record.previousDC = nullptr;
    record.previousContext = nullptr;
    record.activeDC = nullptr;
    if (dc != nullptr) {
        screen->releaseDC(dc);
    }
    if (!writeRecord(record)) {
        report(__FILE__, __LINE__);
        return false;
    }
    return restored;
}

// Changes the scissor state of whichever context is current, so it belongs between activate and
// deactivate of the same id.
void CRyRenderingDeviceContextWGL::setRegion(int contextId, const CRyRect& request, const CRyRect& region)
{
    if (sameRect(request, region)) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const GlRect scissor = glRectOf(request, region);
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
    // The result is ignored: without the swap hint extension the scissor alone does the work.
    addSwapHintRect(contextId, request, region);
}

bool CRyRenderingDeviceContextWGL::addSwapHintRect(int contextId, const CRyRect& request, const CRyRect& region)
{
    wglrecord_t record;
    if (!findRecord(contextId, &record)) {
        report(__FILE__, __LINE__);
        return false;
    }
    // Stays null until an activation for a partial update has looked it up, so contexts that only
    // do full redraws add no hints.
    if (record.swapHintEntry == nullptr) {
        return false;
    }
    const GlRect hint = glRectOf(request, region);
    procAs<PFNGLADDSWAPHINTRECTWINPROC>(record.swapHintEntry)(hint.x, hint.y, hint.width, hint.height);
    return true;
}

CRyRenderingDeviceTextureManagerProxy* CRyRenderingDeviceContextWGL::getTextureProxy(int contextId)
{
    wglrecord_t record;
    if (!findRecord(contextId, &record)) {
        if (IsDebuggerPresent()) {
            DebugBreak();
        }
        return nullptr;
    }
    // The record owns the proxy: callers must not delete it, nor use it after detach.
    return record.textureProxy;
}

void CRyRenderingDeviceContextWGL::realizePalette(int contextId)
{
    wglrecord_t record;
    if (!findRecord(contextId, &record)) {
        report(__FILE__, __LINE__);
        return;
    }
    if (record.palette == nullptr) {
        return;
    }
    // Palette changes are rare enough to be worth a trace.
    report(__FILE__, __LINE__);
    // The DC of a running frame, or else the view's own for the moment.
    HDC dc = record.activeDC;
    // Set only when the DC is borrowed here, which is how the end of the method knows to release
    // it. The DC of a running frame is left to deactivate.
    IRyViewInterfaceScreen* screen = nullptr;
    if (dc == nullptr) {
        screen = screenOf(record.viewId);
        dc = screen != nullptr ? screen->getDC() : nullptr;
    }
    // Resets the palette's mapping, so that RealizePalette maps all its entries afresh rather than
    // keeping the earlier result.
    UnrealizeObject(record.palette);
    SelectPalette(dc, record.palette, FALSE);
    RealizePalette(dc);
    if (screen != nullptr && dc != nullptr) {
        screen->releaseDC(dc);
    }
}

// Call this while the record's GL context still exists and its pixelFormat is still set: both are
// needed, the one to delete the names, the other to find their rows.
void CRyRenderingDeviceContextWGL::deleteTexturesOf(const wglrecord_t& record, IRyViewInterfaceScreen* screen)
{
    if (m_textures == nullptr || formatInUse(record.pixelFormat, record.contextId)) {
        return;
    }
    // The names are deleted in the group's own context: with none current,
    // or the host's, they would stay, or the host's of those numbers go.
    HDC dc = screen != nullptr ? screen->getDC() : nullptr;
    if (dc == nullptr) {
        report(__FILE__, __LINE__);
        return;
    }
    HDC previousDC = wglGetCurrentDC();
    HGLRC previousContext = wglGetCurrentContext();
    if (wglMakeCurrent(dc, record.glContext)) {
        m_textures->deleteShareGroup(record.pixelFormat);
        wglMakeCurrent(previousDC, previousContext);
    } else {
        report(__FILE__, __LINE__);
        wglMakeCurrent(previousDC, previousContext);
    }
    screen->releaseDC(dc);
}

// Runs in stages, each of which nulls what it freed, so that calling again after a refusal skips
// the finished part. For instance, if the view is gone, the context is deleted and the result is
// false; a second call goes straight to the window step.
bool CRyRenderingDeviceContextWGL::detach(int contextId)
{
    if (!isValid()) {
        report(__FILE__, __LINE__);
        return false;
    }
    wglrecord_t record;
    if (!findRecord(contextId, &record)) {
        report(__FILE__, __LINE__);
        return false;
    }
    IRyViewInterfaceScreen* screen = screenOf(record.viewId);
    // The proxy goes first and for good: a later lookup must not hand out
    // the freed block, nor a second detach free it again.
    if (record.textureProxy != nullptr) {
        ryPlacementDelete(OpenGLHost::services(), record.textureProxy, OpenGLHost::pool(), __FILE__, __LINE__);
        record.textureProxy = nullptr;
        if (!writeRecord(record)) {
            report(__FILE__, __LINE__);
            return false;
        }
    }
    if (record.glContext != nullptr) {
        deleteTexturesOf(record, screen);
        // Checked after deleteTexturesOf, which puts back the context current before it, and that
        // may be this very one.
        if (wglGetCurrentContext() == record.glContext) {
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(record.glContext);
        record.glContext = nullptr;
        // Windows numbers pixel formats from 1, so 0 matches none: a row that stays behind no
        // longer keeps its share group's textures alive.
        record.pixelFormat = 0;
        if (record.palette != nullptr) {
            DeleteObject(record.palette);
            record.palette = nullptr;
        }
        if (!writeRecord(record)) {
            report(__FILE__, __LINE__);
            return false;
        }
    }
    // The row is kept when the window can't be destroyed, so that detach can be tried again. Its
    // strings are still intact at this point.
    if (screen == nullptr || screen->destroyWindow() != 0) {
        return false;
    }
    freeTexts(record);
    if (OpenGLHost::tables()->remove(m_index, &record) != 0) {
        // The strings are already freed, so their zeroed fields are stored; otherwise the
        // surviving row would still point to them and a later detach would free them twice.
        writeRecord(record);
        return false;
    }
    return true;
}
