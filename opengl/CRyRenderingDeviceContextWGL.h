#pragma once

#include "CRyRect.h"
#include "IRyTableStore.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/wgl.h"

#include <cstdint>
#include <functional>

class CRyRenderingDeviceTextureManager;
class CRyRenderingDeviceTextureManagerProxy;
class IRyViewInterfaceScreen;

// One row per rendering-device context attached to a view.
#pragma pack(push, 1)
struct wglrecord_t {
    std::int32_t contextId;        // key
    std::int32_t viewId;
    std::int32_t pixelFormat;      // 0 once the GL context is deleted; the share group
    std::int32_t doubleBuffered;
    std::int32_t swapOnDeactivate; // set by activate
    std::intptr_t glExtensions;    // host copy of the GL extension string, or 0
    std::int32_t swapCopy;         // the format keeps the back buffer on swap
    std::intptr_t wglExtensions;   // host copy of the WGL extension string, or 0
    HDC activeDC;                  // while active
    HGLRC glContext;
    HDC previousDC;                // current before activate
    HGLRC previousContext;
    HPALETTE palette;              // of an 8-bit palette format, or null
    PROC swapHintEntry;            // "glAddSwapHintRectWIN", or null
    std::int32_t swapHintLookedUp;
    CRyRenderingDeviceTextureManagerProxy* textureProxy;
};
#pragma pack(pop)

// The OpenGL contexts of one rendering device, bound to the device contexts
// of the views its contexts are attached to. Contexts of one pixel format
// share lists and textures with the first of them; the texture manager
// keeps their textures under that format's index as share group. Each
// frame runs between activate and deactivate, which restore whatever GL
// context was current before, so a host drawing with GL keeps its own.
class CRyRenderingDeviceContextWGL {
public:
    enum { BUFFER_FULL_REDRAW = 0, BUFFER_PARTIAL_UPDATE = 1 };
    static const int ROW_COLUMNS[];

    CRyRenderingDeviceContextWGL(int worldId, CRyRenderingDeviceTextureManager* textures);
    // Detaches every record still kept, then drops the table.
    ~CRyRenderingDeviceContextWGL();

    CRyRenderingDeviceContextWGL(const CRyRenderingDeviceContextWGL&) = delete;
    CRyRenderingDeviceContextWGL& operator=(const CRyRenderingDeviceContextWGL&) = delete;

    // False when the host refused the table or its index.
    bool isValid() const;

    // Creates the view's window, chooses and sets a pixel format for its DC
    // and makes a GL context on it. True when the record was added; on
    // false nothing made on the way is left.
    bool attach(int contextId, int viewId, bool hardware, bool doubleBuffer, bool partialUpdates);
    // Deletes the context (and, with the last context of its pixel format,
    // that share group's textures), the palette and the view's window.
    bool detach(int contextId);

    // Makes the record's context current on the view's DC and picks the
    // draw buffer; true when current.
    bool activate(int contextId, int bufferMode, bool frontOnly);
    // Swaps where the frame went to the back buffer, restores the context
    // current before activate and releases the DC; true when restored.
    bool deactivate(int contextId);

    // Scissors drawing to the region (off when it is the whole request) and
    // hints it for the next swap; rectangles in window pixels, y downwards.
    void setRegion(int contextId, const CRyRect& request, const CRyRect& region);
    bool addSwapHintRect(int contextId, const CRyRect& request, const CRyRect& region);

    // Null for an id without record.
    CRyRenderingDeviceTextureManagerProxy* getTextureProxy(int contextId);
    // Selects and realizes the record's palette in the view's DC.
    void realizePalette(int contextId);

private:
    bool findRecord(int contextId, wglrecord_t* record);
    bool writeRecord(const wglrecord_t& record);
    // The view's screen interface and subtype; null when the world, the
    // view or its screen is missing (the cast reports a wrong type).
    IRyViewInterfaceScreen* screenOf(int viewId, int* subtype = nullptr);
    // The first record in the table's order that matches; scanned is false
    // when the table could not be read.
    bool findFirst(const std::function<bool(const wglrecord_t&)>& match, wglrecord_t* found, bool* scanned);
    // Whether a record other than contextId has the pixel format.
    bool formatInUse(int pixelFormat, int contextId);
    HGLRC firstContextOfFormat(int pixelFormat);
    // Deletes the textures of the record's share group with its own context
    // current on the view's DC, when no other record shares them.
    void deleteTexturesOf(const wglrecord_t& record, IRyViewInterfaceScreen* screen);
    // Everything an attach made, given back in reverse.
    void discard(wglrecord_t& record, IRyViewInterfaceScreen* screen, HDC heldDC);
    // Frees the host copies of the extension strings and clears them.
    void freeTexts(wglrecord_t& record);
    std::intptr_t copyText(const char* text, bool* refused);

    std::int32_t m_worldId;
    CRyRenderingDeviceTextureManager* m_textures;
    RyTableHandle m_table;
    RyTableHandle m_index;
};
