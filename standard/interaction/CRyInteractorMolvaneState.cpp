/*
 * Holds what one interactor knows (attached windows, modes, keys, speeds, directions) and moves
 * the cameras of its windows. Window rows live in a host table indexed by window id, with at most
 * one flagged active. A mouse move is stored in its row, then refreshFeedback prepares the mode,
 * perhaps through host callbacks, and drawFeedback sets mouse shapes and cursor figures from a
 * copy of the rows. Host code may delete the interactor meanwhile, so ids are copied to locals
 * first and looked up again afterwards. Camera methods taking a window id find the camera and
 * mostly pass it to a version working on the pointer.
 */
#include "standard/interaction/CRyInteractorMolvaneState.h"

#include "BRyDebugAttribute.h"
#include "BRyInteractor.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "CRyAutoVector.h"
#include "CRyDebugNode.h"
#include "IRyViewInterfaceScreen.h"
#include "IRyWindowInterfaceCamera.h"
#include "IRyWindowInterfaceCursor.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/interaction/CRyNavigationMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

using MolvaneHost = CRyModuleHost<molvaneRuntime>;

// The mode is the index into the table, so 2 gives "Drag". Null for a mode outside 0 to 7, which
// setInteractorMode takes as a sign to leave the shown name alone.
const char* modeName(std::int32_t mode)
{
    static const char* const names[] = {"Invalid", "None", "Drag", "Scroll", "Rotate",
                                        "Fly",     "Fly Rotate Direction", "Fly Rotate Camera"};
    return mode >= 0 && mode < 8 ? names[mode] : nullptr;
}

// One NaN or infinity among the three is enough to refuse the vector.
bool finite3(const double v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The bytes of one polyline segment: two points of three doubles.
const std::size_t kSegmentBytes = 6 * sizeof(double);

// Feedback modes that give a figure other than a cleared cursor.
enum {
    FEEDBACK_NONE = 1,
    FEEDBACK_PICK = 3,
    FEEDBACK_ARROW = 7,
    FEEDBACK_RECTANGLE = 9,
    FEEDBACK_POLYLINE = 10,
    FEEDBACK_LINE = 12,
    FEEDBACK_LINE_TOO = 13
};

// Calls out to host code, counted for the callers that need to know
// whether anything may have been deleted meanwhile.
std::uint32_t g_callouts = 0;

} // namespace

// The count is shared by all interactors and is compared only for a difference. A call out made
// for another interactor can therefore cause a needless liveness check, but no missed one.
std::uint32_t CRyInteractorMolvaneState::calloutCount() { return g_callouts; }

// Has to run before the call out, since the interactor may be gone when the call returns.
void CRyInteractorMolvaneState::noteCallout() { ++g_callouts; }

// The columns have to follow the layout of interactorwindowrecord_t, because rows pass to and from
// the store as that struct. Column 0 is the window id, which the index uses as its key.
const int kInteractorWindowColumns[] = {RY_COLUMN_INT32, 4, RY_COLUMN_INT32, 4, RY_COLUMN_INT32, 4,
                                        RY_COLUMN_INT32, 4, RY_COLUMN_BYTES, static_cast<int>(sizeof(RyTimeStamp)),
                                        RY_COLUMN_END,   0};
const int kInteractorWindowTable[2] = {500, 500};

// A failure in here is not returned: handles that could not be made stay 0, and isValid is what
// tells. The last mouse window starts as -1 so that no real window seems to have had a move yet.
CRyInteractorMolvaneState::CRyInteractorMolvaneState(std::int32_t interactorId, std::int32_t worldId,
                                                     CRyDebugNode* node)
    : m_rectangleCallback(nullptr),
      m_pickCallback(nullptr),
      m_notifyCallback(nullptr),
      m_interactorId(interactorId),
      m_worldId(worldId),
      m_keyTableWindow(0),
      m_keys{},
      m_lastMouseWindow(-1),
      m_lastMouseX(0),
      m_lastMouseY(0),
      m_anchorX(0),
      m_anchorY(0),
      m_pickPointValid(0),
      m_pickPoint{0.0, 0.0, 0.0},
      m_rotationCentre{0.0, 0.0, 0.0},
      m_dragSpeed(0.1),
      m_scrollSpeed(0.1),
      m_flyDirection{0.0, 0.0, 0.0},
      m_flySpeed(0.0),
      m_climbSpeed(0.0),
      m_turnSpeed(0.125),
      m_scrollVelocityX(0.0),
      m_scrollVelocityY(0.0),
      m_polyline(nullptr),
      m_polylineCount(0),
      m_rectangleAnchorX(0),
      m_rectangleAnchorY(0),
      m_rectangleWindow(0),
      m_interactorMode(IRyInteractorParameterInterface::MODE_NONE),
      m_feedbackMode(FEEDBACK_NONE),
      m_userHandler(nullptr),
      m_cursorStyle(1),
      m_windows(0),
      m_byWindow(0),
      m_node(node),
      m_modeAttribute(nullptr)
{
    IRyTableStore* store = tables();
    if (store == nullptr || crt() == nullptr) {
        return;
    }
    // Each step needs the one before: the index is built only on a table that exists, and the
    // attribute only once the index does.
    m_windows = store->createTable(kInteractorWindowTable, kInteractorWindowColumns, __FILE__, __LINE__);
    if (m_windows != 0) {
        const int unique[] = {1, 1};
        const int byWindowId[] = {0, RY_KEY_LIST_END};
        m_byWindow = store->createIndex(m_windows, unique, byWindowId, __FILE__, __LINE__);
    }
    if (m_byWindow != 0 && node != nullptr) {
        m_modeAttribute = ryPlacementNew<CRyDebugAttributeStringReadOnly>(crt(), MolvaneHost::pool(), __FILE__, __LINE__,
                                                                         crt(), node, "interactor mode", "None");
    }
    // A half-built state gives its tables back at once. The handles are zeroed by that, so the
    // destructor's own call finds nothing left to destroy.
    if (!isValid()) {
        releaseTables();
    }
}

CRyInteractorMolvaneState::~CRyInteractorMolvaneState()
{
    releaseTables();
    if (m_polyline != nullptr) {
        crt()->free(m_polyline, MolvaneHost::pool(), __FILE__, __LINE__);
        m_polyline = nullptr;
    }
    if (m_modeAttribute != nullptr) {
        ryPlacementDelete(crt(), m_modeAttribute, MolvaneHost::pool(), __FILE__, __LINE__);
        m_modeAttribute = nullptr;
    }
}

// The index goes before the table it is built on. Zeroing each handle makes a second call do
// nothing, which the constructor's failure path followed by the destructor relies on.
void CRyInteractorMolvaneState::releaseTables()
{
    IRyTableStore* store = tables();
    if (store == nullptr) {
        return;
    }
    if (m_byWindow != 0) {
        store->destroyIndex(m_byWindow);
        m_byWindow = 0;
    }
    if (m_windows != 0) {
        store->destroyTable(m_windows);
        m_windows = 0;
    }
}

IRyCRT* CRyInteractorMolvaneState::crt() const { return MolvaneHost::services(); }

IRyTableStore* CRyInteractorMolvaneState::tables() const { return MolvaneHost::tables(); }

// The line is handed in so that the report points at the caller's place, not at this method.
// Without host services the error is dropped.
void CRyInteractorMolvaneState::reportError(int line) const
{
    if (IRyCRT* services = crt()) {
        services->error(__FILE__, line);
    }
}

// Looked up by id on every call and not kept as a pointer, so a world deleted meanwhile shows up
// as null and not as a dangling address.
CRyWorld* CRyInteractorMolvaneState::world() const { return MolvaneHost::findWorld(m_worldId); }

bool CRyInteractorMolvaneState::interactorLives(std::int32_t worldId, std::int32_t interactorId)
{
    return worldOfLiving(worldId, interactorId) != nullptr;
}

// Works from the two ids alone and reads no member, so it may be asked when the interactor itself
// may already be deleted. The ids must have been copied to locals before the call out.
CRyWorld* CRyInteractorMolvaneState::worldOfLiving(std::int32_t worldId, std::int32_t interactorId)
{
    CRyWorld* found = MolvaneHost::findWorld(worldId);
    return found != nullptr && found->findInteractor(interactorId) != nullptr ? found : nullptr;
}

bool CRyInteractorMolvaneState::findRow(std::int32_t windowId, interactorwindowrecord_t* row) const
{
    // The record serves as both search key and result: it is cleared, given the window id, and
    // then filled by the store. An index handle of 0 counts as not found.
    std::memset(row, 0, sizeof *row);
    row->windowId = windowId;
    return m_byWindow != 0 && tables()->find(m_byWindow, row) == 0;
}

// Windows ---------------------------------------------------------------

std::int32_t CRyInteractorMolvaneState::attachWindow(std::int32_t windowId)
{
    // Only a window that lives in the interactor's world gets a row.
    CRyWorld* found = world();
    if (found == nullptr || found->findWindow(windowId) == nullptr) {
        return 1;
    }
    interactorwindowrecord_t row;
    // Attaching twice succeeds and keeps the old row with its mouse position, active flag and
    // stamp. Inserting again would put a second row under the same window id.
    if (findRow(windowId, &row)) {
        return 0;
    }
    std::memset(&row, 0, sizeof row);
    row.windowId = windowId;
    // The stamp starts at the time of attaching, so the first frameTime measures from here and not
    // from a zero stamp.
    RyTimeStamp now = 0;
    crt()->getTime(&now);
    row.stamp = now;
    if (tables()->insert(m_windows, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// Unlike a repeated attach, detaching a window that has no row is reported as an error and answers
// 1.
std::int32_t CRyInteractorMolvaneState::detachWindow(std::int32_t windowId)
{
    interactorwindowrecord_t row;
    if (!findRow(windowId, &row)) {
        reportError(__LINE__);
        return 1;
    }
    if (tables()->remove(m_byWindow, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// Scans for the flagged row and stops at the first, which suffices because at most one is active.
// The output is all zeros when the answer is 1, be it for no active window or for a cursor that
// could not be opened.
std::int32_t CRyInteractorMolvaneState::findActiveWindow(interactorwindowrecord_t* out)
{
    interactorwindowrecord_t row;
    std::memset(out, 0, sizeof *out);
    IRyTableStore* store = tables();
    const RyTableHandle cursor = store->openCursor(m_windows, __FILE__, __LINE__);
    if (cursor == 0) {
        return 1;
    }
    std::int32_t result = 1;
    while (store->next(cursor, &row) == RY_CURSOR_ROW) {
        if ((row.flags & interactorwindowrecord_t::FLAG_ACTIVE) != 0) {
            std::memcpy(out, &row, sizeof row);
            result = 0;
            break;
        }
    }
    store->closeCursor(cursor);
    return result;
}

// 0 stands for no active window.
std::int32_t CRyInteractorMolvaneState::getActiveWindow()
{
    interactorwindowrecord_t row;
    return findActiveWindow(&row) == 0 ? row.windowId : 0;
}

std::int32_t CRyInteractorMolvaneState::setWindowActive(std::int32_t windowId, std::int32_t active)
{
    interactorwindowrecord_t row;
    bool hasRow = false;
    return setWindowActive(windowId, active, &row, &hasRow);
}

// Hands back the window's own row as it stands after the change, sparing the caller a second
// lookup. When activating a window without a row, the scan still clears the flag elsewhere and the
// answer is 0, so ownFound is what tells the caller that the row is missing.
std::int32_t CRyInteractorMolvaneState::setWindowActive(std::int32_t windowId, std::int32_t active,
                                                        interactorwindowrecord_t* own, bool* ownFound)
{
    IRyTableStore* store = tables();
    const bool hasRow = findRow(windowId, own);
    *ownFound = hasRow;
    if (active == 0) {
        if (!hasRow) {
            return 1;
        }
        // Deactivating touches this one row and makes no other window active.
        own->flags &= ~interactorwindowrecord_t::FLAG_ACTIVE;
        return store->update(m_byWindow, own) == 0 ? 0 : 1;
    }
    // At most one row is ever active, so an active row leaves nothing to
    // clear elsewhere.
    if (hasRow && (own->flags & interactorwindowrecord_t::FLAG_ACTIVE) != 0) {
        return 0;
    }
    const RyTableHandle cursor = store->openCursor(m_windows, __FILE__, __LINE__);
    if (cursor == 0) {
        return 1;
    }
    interactorwindowrecord_t row;
    while (store->next(cursor, &row) == RY_CURSOR_ROW) {
        const bool isActive = (row.flags & interactorwindowrecord_t::FLAG_ACTIVE) != 0;
        const bool shouldBe = row.windowId == windowId;
        // Only rows whose flag is wrong are flipped and written. With windows 1, 2 and 3 attached
        // and 1 active, activating 3 clears row 1, leaves row 2 unwritten and sets row 3.
        if (isActive != shouldBe) {
            row.flags ^= interactorwindowrecord_t::FLAG_ACTIVE;
            store->updateCurrent(cursor, &row);
        }
        // Copied after the flip, so the caller's row carries the active flag and can be written
        // back whole without losing it.
        if (shouldBe) {
            std::memcpy(own, &row, sizeof row);
        }
    }
    store->closeCursor(cursor);
    return 0;
}

std::int32_t CRyInteractorMolvaneState::onMouseMove(std::int32_t windowId, std::int32_t x, std::int32_t y)
{
    // The window's row as the activation left it.
    interactorwindowrecord_t row;
    bool hasRow = false;
    // A mouse move makes its window the active one. The found flag, not the answer, decides
    // whether there is a row to go on with.
    setWindowActive(windowId, 1, &row, &hasRow);
    if (!hasRow) {
        return 1;
    }
    // A repeated event at the same position draws nothing anew, so the host callbacks are not run
    // for it either.
    if (row.mouseX == x && row.mouseY == y) {
        return 0;
    }
    row.mouseX = x;
    row.mouseY = y;
    // The position must be in the table before the refresh, because drawFeedback reads the mouse
    // from the table rows and not from this local copy.
    if (tables()->update(m_byWindow, &row) != 0) {
        return 1;
    }
    // Comes last: host code run by the refresh may delete this interactor, and no member is used
    // after it.
    refreshFeedback();
    return 0;
}

// A host clock that steps back, stands still or answers something that is
// not a number gives no motion; a long pause moves by one second at most.
double CRyInteractorMolvaneState::frameTime(std::int32_t windowId)
{
    interactorwindowrecord_t row;
    if (!findRow(windowId, &row)) {
        return 0.0;
    }
    RyTimeStamp now = 0;
    crt()->getTime(&now);
    const RyTimeStamp before = row.stamp;
    const double seconds = crt()->elapsed(&before, &now);
    // The stamp advances whatever is answered, so time cut off is not made up later. After a pause
    // of 5 seconds this call gives 1.0, and the next measures from now.
    row.stamp = now;
    tables()->update(m_byWindow, &row);
    // Written as a negated comparison because NaN fails every comparison and so ends up here
    // together with zero and negative times.
    if (!(seconds > 0.0)) {
        return 0.0;
    }
    return seconds > 1.0 ? 1.0 : seconds;
}

// Keys --------------------------------------------------------------------

std::int32_t CRyInteractorMolvaneState::keyDown(std::int32_t windowId, std::int32_t key)
{
    return setKey(windowId, key, 1);
}

std::int32_t CRyInteractorMolvaneState::keyUp(std::int32_t windowId, std::int32_t key) { return setKey(windowId, key, 0); }

// The table holds the keys of one window: a key of another starts it afresh.
std::int32_t CRyInteractorMolvaneState::setKey(std::int32_t windowId, std::int32_t key, std::int32_t down)
{
    // Keys outside the table are ignored and still answered with 0, so a host may send codes that
    // are not tracked.
    if (key < 0 || key >= KEY_COUNT) {
        return 0;
    }
    // A key up from another window clears the table too. If a key is held in window 1 and window 2
    // then reports any tracked key, the first one reads as up.
    if (windowId != m_keyTableWindow) {
        std::memset(m_keys, 0, sizeof m_keys);
        m_keyTableWindow = windowId;
    }
    m_keys[key] = down;
    return 0;
}

// Tells of the window that last sent a tracked key; a key outside the table reads as up.
std::int32_t CRyInteractorMolvaneState::isKeyDown(std::int32_t key) const
{
    return key >= 0 && key < KEY_COUNT && m_keys[key] != 0 ? 1 : 0;
}

// Modes -------------------------------------------------------------------

std::int32_t CRyInteractorMolvaneState::setInteractorMode(std::int32_t mode)
{
    // Setting the current mode again leaves the anchor and the fly direction as they were. To take
    // them afresh, the mode has to change in between.
    if (mode == m_interactorMode) {
        return 0;
    }
    // These modes start from an anchor, which is the mouse position recorded for the active
    // window, so they cannot begin without one.
    const bool needsWindow = mode == IRyInteractorParameterInterface::MODE_SCROLL ||
                             mode == IRyInteractorParameterInterface::MODE_FLY ||
                             mode == IRyInteractorParameterInterface::MODE_FLY_ROTATE_DIRECTION;
    if (needsWindow) {
        interactorwindowrecord_t row;
        if (findActiveWindow(&row) != 0) {
            // A refused mode also ends the mode that was running, so the interactor does not go on
            // with the earlier navigation.
            m_interactorMode = IRyInteractorParameterInterface::MODE_NONE;
            crt()->printf("**Error: Cant set mode because no active window.\n");
            return 1;
        }
        m_anchorX = row.mouseX;
        m_anchorY = row.mouseY;
        // Scrolling needs the anchor alone, while the fly modes also start along the camera's
        // present view. If the camera is missing, fails or gives a direction that is not finite,
        // the earlier fly direction stays.
        if (mode != IRyInteractorParameterInterface::MODE_SCROLL) {
            double direction[3] = {0.0, 0.0, 0.0};
            IRyWindowInterfaceCamera* camera = nullptr;
            if (findCamera(row.windowId, &camera) == 0 && camera != nullptr &&
                camera->getCameraDirection(0, direction) == 0 && finite3(direction)) {
                std::memcpy(m_flyDirection, direction, sizeof direction);
            }
        }
    }
    m_interactorMode = mode;
    // A mode without a name is stored all the same, and the debug attribute then keeps the name it
    // had.
    if (const char* name = modeName(mode)) {
        m_modeAttribute->setValue(crt(), name);
    }
    return 0;
}

std::int32_t CRyInteractorMolvaneState::setFeedbackMode(std::int32_t mode)
{
    // The anchor is taken before the test for a change, so asking for the rectangle mode again
    // starts a new rectangle at the present mouse position. Without an active window the old mode
    // stays.
    if (mode == FEEDBACK_RECTANGLE) {
        interactorwindowrecord_t row;
        if (findActiveWindow(&row) != 0) {
            return 1;
        }
        m_rectangleAnchorX = row.mouseX;
        m_rectangleAnchorY = row.mouseY;
        m_rectangleWindow = row.windowId;
    }
    if (mode != m_feedbackMode) {
        // The mode is set before the refresh, since feedbackShape and drawFeedback both choose by
        // the member.
        m_feedbackMode = mode;
        refreshFeedback();
    }
    return 0;
}

// Takes a private copy of n segments, so the caller's array may go away afterwards. The old
// polyline is freed first: after a failure, or with n 0, there is none at all, not the previous
// one.
std::int32_t CRyInteractorMolvaneState::setFeedbackPolyline(std::int32_t n, const double* segments)
{
    if (m_polyline != nullptr) {
        crt()->free(m_polyline, MolvaneHost::pool(), __FILE__, __LINE__);
        m_polyline = nullptr;
    }
    m_polylineCount = 0;
    if (n == 0) {
        return 0;
    }
    // The byte count is formed in size_t only once it is known to fit.
    if (n < 0 || segments == nullptr ||
        static_cast<std::size_t>(n) > std::numeric_limits<std::size_t>::max() / kSegmentBytes) {
        return 1;
    }
    // With doubles of 8 bytes a segment takes 48, so n = 3 copies 144 bytes.
    const std::size_t bytes = static_cast<std::size_t>(n) * kSegmentBytes;
    void* copy = crt()->alloc(bytes, MolvaneHost::pool(), __FILE__, __LINE__);
    if (copy == nullptr) {
        return 1;
    }
    std::memcpy(copy, segments, bytes);
    m_polyline = static_cast<double*>(copy);
    // The count is set only once the copy is in place, so a nonzero count goes with a filled
    // array.
    m_polylineCount = n;
    // Draws directly with the shape that the polyline mode uses. Going through refreshFeedback
    // would run the notify callback again, and a callback that sets the polyline would then
    // recurse without end.
    drawFeedback(7);
    return 0;
}

// More than a lookup: the pick and polyline modes run host callbacks here, which may delete the
// interactor. That is why those cases return a constant afterwards and read no member.
std::int32_t CRyInteractorMolvaneState::feedbackShape()
{
    switch (m_feedbackMode) {
    case FEEDBACK_NONE:
    case FEEDBACK_ARROW:
    case FEEDBACK_RECTANGLE:
        return 1;
    case FEEDBACK_PICK:
        pickFeedbackPoint();
        return 7;
    case 4:
        return 2;
    case 5:
        return 3;
    case 6:
        return 4;
    case FEEDBACK_POLYLINE:
        notifyFeedback();
        return 7;
    // The line modes 12 and 13 come here too, as does any mode without a case of its own.
    default:
        return 6;
    }
}

std::int32_t CRyInteractorMolvaneState::refreshFeedback()
{
    // Copied before feedbackShape runs, because the members cannot be read once a callback has
    // deleted the interactor.
    const std::int32_t worldId = m_worldId;
    const std::int32_t interactorId = m_interactorId;
    // An unchanged count proves that the preparation ran no host callback, and the lookup of world
    // and interactor is then skipped.
    const std::uint32_t callouts = calloutCount();
    const std::int32_t shape = feedbackShape();
    // The preparation may have run host callbacks.
    if (calloutCount() != callouts && !interactorLives(worldId, interactorId)) {
        return 1;
    }
    return drawFeedback(shape);
}

namespace {

// The rows of a window table, copied out so that host code runs with no
// cursor open: the first few on the stack (an interactor serves a handful
// of windows), any further ones in a host vector.
class CopiedRows {
public:
    explicit CopiedRows(IRyCRT* crt) : m_crt(crt) {}

    // False when the scan could not be made or a row not kept.
    bool copy(IRyTableStore* store, RyTableHandle table)
    {
        const RyTableHandle cursor = store->openCursor(table, __FILE__, __LINE__);
        if (cursor == 0) {
            return false;
        }
        interactorwindowrecord_t row;
        int answer;
        // The loop also ends when a row could not be kept. The last answer is then still
        // RY_CURSOR_ROW, so the test after the loop reports failure, as it does for a store error.
        while ((answer = store->next(cursor, &row)) == RY_CURSOR_ROW && add(row)) {
        }
        store->closeCursor(cursor);
        return answer == RY_CURSOR_END;
    }

    int size() const { return m_count; }
    // Rows past the inline ones are counted from zero in the vector: with 16 inline, row 17 is
    // element 1 there. The index must be below size().
    const interactorwindowrecord_t& at(int i) const { return i < kInline ? m_inline[i] : *m_more->at(i - kInline); }

private:
    enum { kInline = 16 };

    bool add(const interactorwindowrecord_t& row)
    {
        if (m_count < kInline) {
            m_inline[m_count++] = row;
            return true;
        }
        // The vector is made only for the seventeenth row, so the usual few windows need no host
        // memory.
        if (!m_more) {
            m_more.emplace(m_crt);
        }
        const int before = m_more->size();
        m_more->add(row, __FILE__, __LINE__);
        // The growth in size is what shows that the row was stored. Without this test a failed add
        // would be counted and at() would reach past the end.
        if (m_more->size() != before + 1) {
            return false;
        }
        ++m_count;
        return true;
    }

    IRyCRT* m_crt;
    int m_count = 0;
    interactorwindowrecord_t m_inline[kInline];
    std::optional<CRyAutoVector<interactorwindowrecord_t>> m_more;
};

} // namespace

// Serves each attached window from the copied rows: first the mouse shape of its view, then the
// figure of its cursor. Windows without a view or cursor are passed over. If the interactor
// vanishes on the way, the drawing stops and the answer is 0.
std::int32_t CRyInteractorMolvaneState::drawFeedback(std::int32_t shape)
{
    CRyWorld* found = world();
    if (found == nullptr) {
        return 1;
    }
    IRyCRT* services = crt();
    CopiedRows rows(services);
    if (!rows.copy(tables(), m_windows)) {
        return 1;
    }
    const std::int32_t worldId = m_worldId;
    const std::int32_t interactorId = m_interactorId;
    // After every call out the interactor, world and window are found anew.
    CRyWorld* here = found;
    // Besides answering, this renews the world pointer used by the lookups that follow. It works
    // from local copies of the ids, so it may run when the interactor is gone.
    auto stillHere = [&]() { return (here = worldOfLiving(worldId, interactorId)) != nullptr; };
    for (int i = 0; i < rows.size(); ++i) {
        const interactorwindowrecord_t row = rows.at(i);
        // Found by id for each row, because host code run for an earlier row may have deleted this
        // window.
        BRyWindow* window = here->findWindow(row.windowId);
        std::int32_t viewId = 0;
        // A window that shows no view (id 0) has no screen to look up.
        if (window == nullptr || window->getView(&viewId) != 0 || viewId == 0) {
            continue;
        }
        BRyView* view = here->findView(viewId);
        if (view == nullptr) {
            continue;
        }
        if (IRyViewInterfaceScreen* screen =
                IRyViewInterfaceScreen::cast(services, view->getInterface(IRyViewInterfaceScreen::INTERFACE_ID))) {
            // The view may pass the new shape on to host code, so world, interactor and window are
            // all looked up again before the cursor is asked for.
            noteCallout();
            screen->setMouseShape(shape);
            if (!stillHere()) {
                return 0;
            }
            window = here->findWindow(row.windowId);
            if (window == nullptr) {
                continue;
            }
        }
        IRyWindowInterfaceCursor* cursor = IRyWindowInterfaceCursor::cast(
            services, window->getInterface(IRyWindowInterfaceCursor::INTERFACE_ID));
        if (cursor == nullptr) {
            continue;
        }
        const bool active = (row.flags & interactorwindowrecord_t::FLAG_ACTIVE) != 0;
        // Counted once for whatever the switch calls, the rectangle callback included.
        noteCallout();
        switch (m_feedbackMode) {
        case FEEDBACK_PICK:
            // The cross lies in the plane of the world's x and y axes at the picked point. Without
            // a valid point the old cross is removed instead of being left behind.
            if (m_pickPointValid != 0) {
                const double axis1[3] = {1.0, 0.0, 0.0};
                const double axis2[3] = {0.0, 1.0, 0.0};
                cursor->setCursorCross(m_cursorStyle, m_pickPoint, axis1, axis2);
            } else {
                cursor->clearCursor();
            }
            break;
        case FEEDBACK_ARROW:
            // The arrow runs from the anchor to the mouse and appears in the active window alone;
            // other windows are cleared.
            if (active) {
                cursor->setCursorArrow(m_cursorStyle, m_anchorX, m_anchorY, row.mouseX, row.mouseY);
            } else {
                cursor->clearCursor();
            }
            break;
        case FEEDBACK_RECTANGLE:
            if (row.windowId == m_rectangleWindow) {
                CRyRect rectangle;
                // The corners are sorted so that dragging in any direction gives left <= right and
                // top <= bottom. An anchor at (100, 80) and a mouse at (40, 120) give left 40, top
                // 80, right 100, bottom 120.
                rectangle.left = m_rectangleAnchorX < row.mouseX ? m_rectangleAnchorX : row.mouseX;
                rectangle.top = m_rectangleAnchorY < row.mouseY ? m_rectangleAnchorY : row.mouseY;
                rectangle.right = m_rectangleAnchorX > row.mouseX ? m_rectangleAnchorX : row.mouseX;
                rectangle.bottom = m_rectangleAnchorY > row.mouseY ? m_rectangleAnchorY : row.mouseY;
                if (m_rectangleCallback != nullptr) {
                    m_rectangleCallback(worldId, interactorId, row.windowId, &rectangle);
                    // The callback may have deleted the interactor, the window or both. The old
                    // window and cursor pointers must not be used again, so both are found anew
                    // before drawing.
                    if (!stillHere()) {
                        return 0;
                    }
                    window = here->findWindow(row.windowId);
                    cursor = window != nullptr ? IRyWindowInterfaceCursor::cast(
                                                     services, window->getInterface(IRyWindowInterfaceCursor::INTERFACE_ID))
                                               : nullptr;
                    if (cursor == nullptr) {
                        continue;
                    }
                }
                cursor->setCursorRectangle(m_cursorStyle, &rectangle);
            } else {
                cursor->clearCursor();
            }
            break;
        case FEEDBACK_POLYLINE:
            // Drawn in every window that has a cursor, not just the active one.
            cursor->setCursorPolyline(m_cursorStyle, m_polylineCount, m_polyline);
            break;
        case FEEDBACK_LINE:
        case FEEDBACK_LINE_TOO:
            if (active) {
                cursor->setCursorLine(m_cursorStyle, m_anchorX, m_anchorY, row.mouseX, row.mouseY);
            } else {
                cursor->clearCursor();
            }
            break;
        default:
            // Removes the figure that an earlier mode may have left in the window.
            cursor->clearCursor();
            break;
        }
        // A window's cursor may tell its view, and a host's view the host:
        // the next row is served only while the interactor lives. After the
        // last row nothing of it is used any more.
        if (i + 1 < rows.size() && !stillHere()) {
            return 0;
        }
    }
    return 0;
}

// Calls visit for each active row whose window has a camera; the camera itself is only tested for
// being there. The ids passed on are copies made beforehand. visit answers false once the
// interactor is gone, and the loop then ends without reading a member.
template <class Visit>
std::int32_t CRyInteractorMolvaneState::forActiveCameraWindows(Visit visit)
{
    if (world() == nullptr) {
        return 1;
    }
    CopiedRows rows(crt());
    if (!rows.copy(tables(), m_windows)) {
        return 1;
    }
    const std::int32_t worldId = m_worldId;
    const std::int32_t interactorId = m_interactorId;
    for (int i = 0; i < rows.size(); ++i) {
        const interactorwindowrecord_t row = rows.at(i);
        IRyWindowInterfaceCamera* camera = nullptr;
        if ((row.flags & interactorwindowrecord_t::FLAG_ACTIVE) == 0 || findCamera(row.windowId, &camera) != 0 ||
            camera == nullptr) {
            continue;
        }
        if (!visit(worldId, interactorId)) {
            return 0;
        }
    }
    return 0;
}

std::int32_t CRyInteractorMolvaneState::pickFeedbackPoint()
{
    // Cleared first, so that no active window, no callback or a refused pick all leave the point
    // invalid and drawFeedback clears the cross.
    m_pickPointValid = 0;
    return forActiveCameraWindows([this](std::int32_t worldId, std::int32_t interactorId) {
        if (m_pickCallback == nullptr) {
            return true;
        }
        // The callback writes to a local and not to the member, which may be freed during the
        // call. A refused pick thus also leaves the stored point untouched.
        double point[3] = {0.0, 0.0, 0.0};
        noteCallout();
        const std::int32_t valid = m_pickCallback(worldId, interactorId, point);
        // Must come before the result is stored, as the store writes to members.
        if (!interactorLives(worldId, interactorId)) {
            return false;
        }
        if (valid != 0) {
            std::memcpy(m_pickPoint, point, sizeof point);
            m_pickPointValid = 1;
        }
        return true;
    });
}

// Runs before the drawing, so a polyline that the callback sets is the one refreshFeedback then
// draws.
std::int32_t CRyInteractorMolvaneState::notifyFeedback()
{
    return forActiveCameraWindows([this](std::int32_t worldId, std::int32_t interactorId) {
        if (m_notifyCallback == nullptr) {
            return true;
        }
        noteCallout();
        m_notifyCallback(worldId, interactorId);
        return interactorLives(worldId, interactorId);
    });
}

// Plain values ------------------------------------------------------------

void CRyInteractorMolvaneState::getAnchor(std::int32_t* x, std::int32_t* y) const
{
    *x = m_anchorX;
    *y = m_anchorY;
}

namespace {

// Answers 1 and keeps the old value for NaN or infinity, so one bad setting does not spoil later
// camera moves. Zero and negative values are accepted.
std::int32_t storeFinite(double& field, double value)
{
    if (!std::isfinite(value)) {
        return 1;
    }
    field = value;
    return 0;
}

// The array reference keeps the size in the type, so sizeof field covers all three doubles; for a
// plain pointer it would be the size of the pointer.
std::int32_t storeFinite3(double (&field)[3], const double value[3])
{
    if (!finite3(value)) {
        return 1;
    }
    std::memcpy(field, value, sizeof field);
    return 0;
}

} // namespace

std::int32_t CRyInteractorMolvaneState::setRotationCenter(const double centre[3])
{
    return storeFinite3(m_rotationCentre, centre);
}

void CRyInteractorMolvaneState::getRotationCenter(double centre[3]) const
{
    std::memcpy(centre, m_rotationCentre, sizeof m_rotationCentre);
}

std::int32_t CRyInteractorMolvaneState::setDragSpeed(double speed) { return storeFinite(m_dragSpeed, speed); }

std::int32_t CRyInteractorMolvaneState::setScrollSpeed(double speed) { return storeFinite(m_scrollSpeed, speed); }

std::int32_t CRyInteractorMolvaneState::setFlySpeed(double speed) { return storeFinite(m_flySpeed, speed); }

std::int32_t CRyInteractorMolvaneState::setClimbSpeed(double speed) { return storeFinite(m_climbSpeed, speed); }

std::int32_t CRyInteractorMolvaneState::setTurnSpeed(double speed) { return storeFinite(m_turnSpeed, speed); }

// The vector is kept at the length given and is not made a unit vector.
std::int32_t CRyInteractorMolvaneState::setFlyDirection(const double direction[3])
{
    return storeFinite3(m_flyDirection, direction);
}

void CRyInteractorMolvaneState::getFlyDirection(double direction[3]) const
{
    std::memcpy(direction, m_flyDirection, sizeof m_flyDirection);
}

void CRyInteractorMolvaneState::setScrollVelocity(double x, double y)
{
    m_scrollVelocityX = x;
    m_scrollVelocityY = y;
}

void CRyInteractorMolvaneState::getLastMouse(std::int32_t* x, std::int32_t* y) const
{
    *x = m_lastMouseX;
    *y = m_lastMouseY;
}

// The window is kept with the position, so that a later move in another window can be told apart
// and does not count as a jump from here. This is separate from the mouse position in the window's
// row.
void CRyInteractorMolvaneState::setLastMouse(std::int32_t windowId, std::int32_t x, std::int32_t y)
{
    m_lastMouseWindow = windowId;
    m_lastMouseX = x;
    m_lastMouseY = y;
}

// Camera ------------------------------------------------------------------

IRyWindowInterfaceCamera* CRyInteractorMolvaneState::cameraOf(std::int32_t worldId, std::int32_t windowId)
{
    // Needs only the two ids and no member, so it suits a lookup after host code has run. A
    // missing world, window or camera all give null.
    CRyWorld* found = MolvaneHost::findWorld(worldId);
    BRyWindow* window = found != nullptr ? found->findWindow(windowId) : nullptr;
    return window != nullptr ? IRyWindowInterfaceCamera::cast(MolvaneHost::services(),
                                                              window->getInterface(IRyWindowInterfaceCamera::INTERFACE_ID))
                             : nullptr;
}

// Tells two cases apart: 1 means that the world or window is missing, while 0 with a null camera
// means that the window has none. Callers therefore have to test both.
std::int32_t CRyInteractorMolvaneState::findCamera(std::int32_t windowId, IRyWindowInterfaceCamera** camera)
{
    *camera = nullptr;
    CRyWorld* found = world();
    BRyWindow* window = found != nullptr ? found->findWindow(windowId) : nullptr;
    if (window == nullptr) {
        return 1;
    }
    *camera = IRyWindowInterfaceCamera::cast(crt(), window->getInterface(IRyWindowInterfaceCamera::INTERFACE_ID));
    return 0;
}

// The getters and setters of one camera value: 1 for a missing world or
// window, 0 with nothing done for a missing camera, else the camera's answer.
#define RY_WITH_CAMERA(windowId, call)                                                                           \
    IRyWindowInterfaceCamera* camera = nullptr;                                                                  \
    const std::int32_t found = findCamera(windowId, &camera);                                                    \
    if (found != 0 || camera == nullptr) {                                                                       \
        return found;                                                                                            \
    }                                                                                                            \
    return call

std::int32_t CRyInteractorMolvaneState::getCameraLocation(std::int32_t windowId, double out[3])
{
    // The macro declares camera, which the second argument uses, and ends in a return, so it has
    // to be the last thing in a method. Without a camera the answer is 0 and out is not written.
    RY_WITH_CAMERA(windowId, camera->getCameraLocation(0, out));
}

std::int32_t CRyInteractorMolvaneState::getCameraDirection(std::int32_t windowId, double out[3])
{
    RY_WITH_CAMERA(windowId, camera->getCameraDirection(0, out));
}

std::int32_t CRyInteractorMolvaneState::getCameraUpVector(std::int32_t windowId, double out[3])
{
    RY_WITH_CAMERA(windowId, camera->getCameraUpVector(0, out));
}

std::int32_t CRyInteractorMolvaneState::getViewScale(std::int32_t windowId, double* scale)
{
    RY_WITH_CAMERA(windowId, camera->getViewScale(0, scale));
}

std::int32_t CRyInteractorMolvaneState::setViewScale(std::int32_t windowId, double scale)
{
    // Refused before the camera is looked up, so a bad scale answers 1 even for a window without a
    // camera.
    if (!std::isfinite(scale)) {
        return 1;
    }
    RY_WITH_CAMERA(windowId, camera->setViewScale(0, scale));
}

std::int32_t CRyInteractorMolvaneState::setCameraLocation(std::int32_t windowId, const double location[3])
{
    if (!finite3(location)) {
        return 1;
    }
    RY_WITH_CAMERA(windowId, camera->setCameraLocation(0, location));
}

#undef RY_WITH_CAMERA

std::int32_t CRyInteractorMolvaneState::getProjectionMode(std::int32_t windowId, std::int32_t* mode)
{
    IRyWindowInterfaceCamera* camera = nullptr;
    const std::int32_t found = findCamera(windowId, &camera);
    if (found != 0 || camera == nullptr) {
        return found;
    }
    // Starts outside the accepted range, so a camera that answers 0 but writes nothing is not
    // taken for one that reported mode 0.
    std::int32_t reported = -1;
    const std::int32_t result = camera->getProjectionMode(0, &reported);
    // A value outside 0 to 2 leaves the caller's mode as it was while the answer is still 0. A
    // caller should therefore set a default beforehand.
    if (result == 0 && reported >= 0 && reported <= 2) {
        *mode = reported;
    }
    return result;
}

// The moves of one window's camera, found once per move.
#define RY_ON_CAMERA(windowId, call)                                                                             \
    IRyWindowInterfaceCamera* camera = nullptr;                                                                  \
    const std::int32_t found = findCamera(windowId, &camera);                                                    \
    if (found != 0 || camera == nullptr) {                                                                       \
        return found;                                                                                            \
    }                                                                                                            \
    return call

std::int32_t CRyInteractorMolvaneState::getCameraRight(std::int32_t windowId, double out[3])
{
    RY_ON_CAMERA(windowId, cameraRight(camera, out));
}

std::int32_t CRyInteractorMolvaneState::translateCamera(std::int32_t windowId, const double v[3])
{
    // The camera pointer selects the overload that does the work, so this does not call itself.
    RY_ON_CAMERA(windowId, translateCamera(camera, v));
}

std::int32_t CRyInteractorMolvaneState::moveAlongUp(std::int32_t windowId, double amount)
{
    RY_ON_CAMERA(windowId, moveAlongUp(camera, amount));
}

std::int32_t CRyInteractorMolvaneState::moveAlongRight(std::int32_t windowId, double amount)
{
    RY_ON_CAMERA(windowId, moveAlongRight(camera, amount));
}

std::int32_t CRyInteractorMolvaneState::rotateAroundVertical(std::int32_t windowId, const double centre[3],
                                                             double degrees)
{
    RY_ON_CAMERA(windowId, orbit(camera, centre, degrees, OrbitAxis::Vertical));
}

std::int32_t CRyInteractorMolvaneState::rotateAroundRight(std::int32_t windowId, const double centre[3],
                                                          double degrees)
{
    RY_ON_CAMERA(windowId, orbit(camera, centre, degrees, OrbitAxis::Right));
}

#undef RY_ON_CAMERA

// The right vector is the unit cross product of direction and up: direction (0, 1, 0) with up (0,
// 0, 1) gives (1, 0, 0). If the two are parallel there is none; out then stays as it was and the
// answer is still 0.
std::int32_t CRyInteractorMolvaneState::cameraRight(IRyWindowInterfaceCamera* camera, double out[3])
{
    double direction[3];
    double up[3];
    if (camera->getCameraDirection(0, direction) != 0 || camera->getCameraUpVector(0, up) != 0) {
        return 1;
    }
    double right[3];
    rynav::cross(direction, up, right);
    if (rynav::normalise(right)) {
        std::memcpy(out, right, sizeof right);
    }
    return 0;
}

// The offset is in world coordinates; direction and up vector stay as they are.
std::int32_t CRyInteractorMolvaneState::translateCamera(IRyWindowInterfaceCamera* camera, const double v[3])
{
    double location[3];
    if (camera->getCameraLocation(0, location) != 0) {
        return 1;
    }
    const double moved[3] = {location[0] + v[0], location[1] + v[1], location[2] + v[2]};
    // Tests the sum and not the offset, which also catches an overflow and a location from the
    // host that is not finite.
    if (!finite3(moved)) {
        return 1;
    }
    return camera->setCameraLocation(0, moved);
}

// The up vector is used at the length the host gave it: an amount of 3 along an up vector of
// length 2 moves the camera by 6. moveAlongRight differs in this, as its vector has unit length.
std::int32_t CRyInteractorMolvaneState::moveAlongUp(IRyWindowInterfaceCamera* camera, double amount)
{
    double up[3] = {0.0, 0.0, 0.0};
    if (camera->getCameraUpVector(0, up) != 0) {
        return 1;
    }
    const double v[3] = {amount * up[0], amount * up[1], amount * up[2]};
    return translateCamera(camera, v);
}

std::int32_t CRyInteractorMolvaneState::moveAlongRight(IRyWindowInterfaceCamera* camera, double amount)
{
    // The zeros matter: when direction and up are parallel, cameraRight succeeds without writing,
    // and the move is then by nothing.
    double right[3] = {0.0, 0.0, 0.0};
    if (cameraRight(camera, right) != 0) {
        return 1;
    }
    const double v[3] = {amount * right[0], amount * right[1], amount * right[2]};
    return translateCamera(camera, v);
}

// The camera keeps its direction and up vector as the host gave them, of
// any length. The centre is measured in the camera's unit frame (direction,
// right, and the up vector made square to them), and that frame is turned;
// so the camera keeps its distance to the centre whatever the lengths are.
// Direction and up are written turned, the direction of unit length.
std::int32_t CRyInteractorMolvaneState::orbit(IRyWindowInterfaceCamera* camera, const double centre[3],
                                              double degrees, OrbitAxis axisKind)
{
    if (!finite3(centre) || !std::isfinite(degrees)) {
        return 1;
    }
    double location[3];
    double direction[3];
    double up[3];
    if (camera->getCameraLocation(0, location) != 0 || camera->getCameraDirection(0, direction) != 0 ||
        camera->getCameraUpVector(0, up) != 0) {
        return 1;
    }
    // A copy is made to unit length, since the parts of the centre offset measured below are true
    // lengths only along unit vectors.
    double unitDirection[3] = {direction[0], direction[1], direction[2]};
    double right[3];
    rynav::cross(direction, up, right);
    // Without a right vector there is no frame to turn: the camera stays.
    if (!rynav::normalise(unitDirection) || !rynav::normalise(right)) {
        return 0;
    }
    double squareUp[3];
    // Of unit length without further work, because right and unitDirection are unit vectors at
    // right angles.
    rynav::cross(right, unitDirection, squareUp);

    // The offset from camera to centre is split into its parts along direction, right and up. A
    // camera at (0, -10, 0) looking along (0, 1, 0) with the centre at the origin has kD = 10 and
    // kR = kU = 0.
    const double d[3] = {centre[0] - location[0], centre[1] - location[1], centre[2] - location[2]};
    const double kD = rynav::dot(d, unitDirection);
    const double kR = rynav::dot(d, right);
    const double kU = rynav::dot(d, squareUp);

    // The vertical axis is the world's z, however the camera is tilted; the other choice is the
    // camera's own right vector.
    const double vertical[3] = {0.0, 0.0, 1.0};
    const double* axis = axisKind == OrbitAxis::Vertical ? vertical : right;
    // Direction and square up turn by the same angle about the same axis, so they stay at right
    // angles and the frame keeps its shape.
    rynav::rotateVectorAroundAxis(degrees, axis, unitDirection);
    rynav::rotateVectorAroundAxis(degrees, axis, squareUp);
    // The host's own up vector is turned as well and written back with its length and slant kept;
    // squareUp serves only to place the camera.
    rynav::rotateVectorAroundAxis(degrees, axis, up);
    double turnedRight[3];
    // Kept in a separate array because axis may point at right.
    rynav::cross(unitDirection, squareUp, turnedRight);

    // Stepping back from the centre by the same three parts along the turned frame keeps the
    // distance. In the example above a turn of 180 degrees about the vertical gives direction (0,
    // -1, 0) and a camera at (0, 10, 0).
    const double moved[3] = {centre[0] - (kD * unitDirection[0] + kR * turnedRight[0] + kU * squareUp[0]),
                             centre[1] - (kD * unitDirection[1] + kR * turnedRight[1] + kU * squareUp[1]),
                             centre[2] - (kD * unitDirection[2] + kR * turnedRight[2] + kU * squareUp[2])};
    // Everything is tested before the write, so a failed computation leaves the camera wholly
    // unchanged.
    if (!finite3(moved) || !finite3(unitDirection) || !finite3(up)) {
        return 1;
    }
    // Location, direction and up go over in one call, so there is no moment with the new location
    // and the old direction.
    return camera->setCameraOrientation(0, moved, unitDirection, up);
}
