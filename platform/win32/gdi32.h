#pragma once

// Regions, device contexts, DIB sections, palettes, stock objects and pixel
// formats.
//
// Regions are kept in canonical banded form: horizontal bands from top to
// bottom, rectangles in a band sorted left to right and never touching,
// vertically touching bands with the same spans merged, so that a region has
// exactly one rectangle list and GetRegionData is deterministic.
//
// The display is true colour: palettes are bookkeeping and never change a
// pixel. Only DIB sections are bitmaps GL can draw into; memory DCs start
// with the usual 1x1 monochrome stock bitmap selected.

#include "platform/win32/types.h"

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

// Region types and combine modes.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RDH_RECTANGLES 1

// Bitmaps.
#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define DEFAULT_PALETTE 15

// Pixel-format descriptor flags and types.
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_GENERIC_FORMAT 0x00000040
#define PFD_NEED_PALETTE 0x00000080
#define PFD_NEED_SYSTEM_PALETTE 0x00000100
#define PFD_SWAP_EXCHANGE 0x00000200
#define PFD_SWAP_COPY 0x00000400
#define PFD_SWAP_LAYER_BUFFERS 0x00000800
#define PFD_GENERIC_ACCELERATED 0x00001000
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};

struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
typedef RGNDATA* LPRGNDATA;

struct XFORM;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
typedef PIXELFORMATDESCRIPTOR* LPPIXELFORMATDESCRIPTOR;

static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is written to files as 14 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is a header and one colour entry");
static_assert(sizeof(BITMAPCOREHEADER) == 12, "BITMAPCOREHEADER is 12 bytes");
static_assert(sizeof(RGNDATAHEADER) == 32, "RGNDATAHEADER is 32 bytes");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR is 40 bytes");

extern "C" {

// Regions.
QVET_PLATFORM_API HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
QVET_PLATFORM_API HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
QVET_PLATFORM_API BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
QVET_PLATFORM_API int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
QVET_PLATFORM_API BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
QVET_PLATFORM_API int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
QVET_PLATFORM_API int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
QVET_PLATFORM_API BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
QVET_PLATFORM_API BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect);
// Bytes written (or needed, with no buffer); 0 when nCount is too small.
QVET_PLATFORM_API DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData);
QVET_PLATFORM_API HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);

// Device contexts and objects.
QVET_PLATFORM_API HDC WINAPI CreateCompatibleDC(HDC hdc);
QVET_PLATFORM_API BOOL WINAPI DeleteDC(HDC hdc);
QVET_PLATFORM_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
// Fails for a bitmap that is still selected into a DC; stock objects are
// never deleted.
QVET_PLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ ho);
QVET_PLATFORM_API int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
QVET_PLATFORM_API HGDIOBJ WINAPI GetStockObject(int i);
QVET_PLATFORM_API BOOL WINAPI GdiFlush(void);

// Bitmaps: BI_RGB DIB sections of 16 (X1R5G5B5), 24 (B, G, R) and 32 bits
// (B, G, R, X), rows padded to 4 bytes, bottom-up for a positive height,
// zero-filled at creation. A file-mapping section is not supported.
QVET_PLATFORM_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
    HANDLE hSection, DWORD offset);
// y counts from the top. 16-bit channels widen to 8 bits as (v << 3) | (v >> 2).
QVET_PLATFORM_API COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
QVET_PLATFORM_API COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
QVET_PLATFORM_API int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
    const BITMAPINFO* lpbmi, UINT ColorUse);
QVET_PLATFORM_API int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits,
    BITMAPINFO* lpbmi, UINT usage);

// Palettes.
QVET_PLATFORM_API HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
QVET_PLATFORM_API HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
QVET_PLATFORM_API UINT WINAPI RealizePalette(HDC hdc);
QVET_PLATFORM_API BOOL WINAPI UnrealizeObject(HGDIOBJ h);
QVET_PLATFORM_API UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
    PALETTEENTRY* pPalEntries);

// Pixel formats, numbered from 1. A window's format, or a memory DC's, can
// be set once; setting the same index again succeeds.
QVET_PLATFORM_API int WINAPI DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes,
    LPPIXELFORMATDESCRIPTOR ppfd);
QVET_PLATFORM_API BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd);
QVET_PLATFORM_API int WINAPI GetPixelFormat(HDC hdc);
// Copy formats copy the back buffer to the front, limited to the swap-hint
// rectangles given since the previous swap; exchange formats exchange them.
// A memory DC gets the GL output in its DIB section.
QVET_PLATFORM_API BOOL WINAPI SwapBuffers(HDC hdc);

}
