/*
 * Builds views for the OpenGL tests whose drawing surface is a popup window, a memory bitmap or
 * nothing, chosen by the create type. createView turns that type into a subtype and constructs the
 * view, which makes a host window or bitmap at once; a window of its own appears only through
 * createWindow on the screen interface. The screen keeps no handles but works on those of its
 * view, so it must not outlive it. A test sets the view's flags to have a DC, a window or its
 * destruction refused. The view's destructor frees the handles that are left.
 */
#include "tests/opengl/TestViewExtension.h"

namespace {

LRESULT CALLBACK testViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* testViewClass()
{
    // Registration runs once, on the first call, because registering the same name again would
    // fail. If it fails, the null class name makes CreateWindowExA fail as well.
    static const ATOM atom = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // With CS_OWNDC a window keeps one DC of its own, whose settings survive ReleaseDC.
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = testViewProcedure;
        windowClass.lpszClassName = "QvetTestViewWindow";
        return RegisterClassExA(&windowClass);
    }();
    return atom != 0 ? "QvetTestViewWindow" : nullptr;
}

int subtypeOf(int type)
{
    switch (type) {
    case TestViewExtension::OWN_WINDOW: return 1;
    case TestViewExtension::HOST_WINDOW: return 2;
    case TestViewExtension::BITMAP: return 3;
    case TestViewExtension::NO_SURFACE: return 0;
    case TestViewExtension::RESERVED: return 4;
    case TestViewExtension::WRONG_SCREEN: return 1;
    case TestViewExtension::OTHER: return 7;
    // 0 is a real subtype, so an unknown type answers -1 and createView tests for a negative
    // value.
    default: return -1;
    }
}

HWND makeWindow(int width, int height)
{
    HWND window = CreateWindowExA(0, testViewClass(), "test view", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                  nullptr, nullptr);
    if (window != nullptr) {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    }
    return window;
}

} // namespace

TestViewExtension::TestView::TestView(IRyCRT* crt, int createType, int subtype, int id, int worldId)
    : BRyView(crt, subtype, id, worldId), type(createType)
{
    if (type == HOST_WINDOW) {
        hostWindow = makeWindow(width, height);
    } else if (type == BITMAP) {
        memoryDC = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A positive height makes the DIB bottom-up, so bits points at the lowest row.
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        bitmap = CreateDIBSection(memoryDC, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<std::uint8_t*>(pixels);
        replaced = SelectObject(memoryDC, bitmap);
    }
}

TestViewExtension::TestView::~TestView()
{
    if (window != nullptr) {
        DestroyWindow(window);
    }
    if (hostWindow != nullptr) {
        DestroyWindow(hostWindow);
    }
    if (memoryDC != nullptr) {
        // GDI does not delete a bitmap that is still selected into a DC, so the earlier object
        // goes back in first.
        SelectObject(memoryDC, replaced);
        DeleteObject(bitmap);
        DeleteDC(memoryDC);
    }
}

IRyViewInterface* TestViewExtension::TestView::getInterface(int interfaceType)
{
    if (interfaceType != RY_VIEW_INTERFACE_SCREEN) {
        return nullptr;
    }
    return type == WRONG_SCREEN ? static_cast<IRyViewInterface*>(&wrongScreen) : &screen;
}

HDC TestViewExtension::Screen::getDC()
{
    if (m_view->noDC) {
        return nullptr;
    }
    if (m_view->memoryDC != nullptr) {
        return m_view->memoryDC;
    }
    HWND window = m_view->hostWindow != nullptr ? m_view->hostWindow : m_view->window;
    return window != nullptr ? GetDC(window) : nullptr;
}

std::int32_t TestViewExtension::Screen::releaseDC(HDC dc)
{
    // The memory DC belongs to the view and did not come from GetDC, so it stays until the
    // destructor.
    if (dc == m_view->memoryDC) {
        return 0;
    }
    HWND window = m_view->hostWindow != nullptr ? m_view->hostWindow : m_view->window;
    return ReleaseDC(window, dc) ? 0 : 1;
}

// Like the Win32 view: a shown topmost popup with a 10 ms timer.
std::int32_t TestViewExtension::Screen::createWindow(std::int32_t partialUpdates)
{
    // Recorded before the failure check, so a test can read the argument of a refused call too.
    m_view->lastPartialUpdates = partialUpdates;
    if (m_view->failCreate) {
        return 1;
    }
    if (m_view->type != OWN_WINDOW) {
        return 0;
    }
    m_view->window = makeWindow(m_view->width, m_view->height);
    if (m_view->window == nullptr) {
        return 1;
    }
    SetTimer(m_view->window, 1, 10, nullptr);
    return 0;
}

std::int32_t TestViewExtension::Screen::destroyWindow()
{
    if (m_view->failDestroy) {
        return 1;
    }
    if (m_view->window != nullptr) {
        KillTimer(m_view->window, 1);
        DestroyWindow(m_view->window);
        // Cleared so that neither a second call nor the destructor destroys the window again.
        m_view->window = nullptr;
    }
    return 0;
}

BRyView* TestViewExtension::createView(int type, int id, int worldId)
{
    const int subtype = subtypeOf(type);
    if (subtype < 0) {
        return nullptr;
    }
    return ryPlacementNew<TestView>(m_crt, 0, __FILE__, __LINE__, m_crt, type, subtype, id, worldId);
}

int TestViewExtension::deleteView(BRyView* view)
{
    // A null view or one of another class gives null here and is refused without being deleted.
    TestView* mine = dynamic_cast<TestView*>(view);
    if (mine == nullptr) {
        return 1;
    }
    ryPlacementDelete(m_crt, mine, 0, __FILE__, __LINE__);
    return 0;
}
