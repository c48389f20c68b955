#pragma once

#include "platform/win32/gdi32.h"

#include <cstdint>

// A pixel format as the choice looks at it: the descriptor's flags and bit
// counts one byte each, in this order.
struct pixelformatinfo_t {
    std::uint8_t supportsOpenGL;
    std::uint8_t accelerated;         // generic-accelerated, or not generic at all
    std::uint8_t drawsToBitmap;
    std::uint8_t drawsToWindow;
    std::uint8_t supportsGdi;
    std::uint8_t doubleBuffered;
    std::uint8_t stereo;
    std::uint8_t needsPalette;
    std::uint8_t needsSystemPalette;
    std::uint8_t pixelType;           // 0 RGBA, 1 colour index
    std::uint8_t colorBits;
    std::uint8_t depthBits;
    std::uint8_t stencilBits;
    std::uint8_t redBits;
    std::uint8_t redShift;
    std::uint8_t greenBits;
    std::uint8_t greenShift;
    std::uint8_t blueBits;
    std::uint8_t blueShift;
    std::uint8_t alphaBits;
    std::uint8_t alphaShift;
    std::uint8_t accumBits;
    std::uint8_t accumRedBits;
    std::uint8_t accumGreenBits;
    std::uint8_t accumBlueBits;
    std::uint8_t accumAlphaBits;
    std::uint8_t swapCopy;
    std::uint8_t swapExchange;
    std::uint32_t otherFlags;         // the flags without bits 0 to 10 and 12
};

// What a format is wanted for, one value per property: 0 must not, 1
// strongly against, 2 against, 3 indifferent, 4 for, 5 strongly for,
// 6 must. A bit-count preference weighs the bucket of the count (0 for
// none, then one per 8 bits up to 5) the same way, without the musts.
struct pixelformatpreferences_t {
    bool partialUpdates;
    int hardware;
    int doubleBuffer;
    int drawToBitmap;
    int drawToWindow;
    int stereo;
    int colorBits;
    int depthBits;
    int reserved1;
    int stencilBits;
    int reserved2;
};

// Describes, scores, chooses and sets the pixel formats of one device
// context, with an 8-bit logical palette where the format needs one. Lives
// for one attach; the palette it makes outlives it, handed to the caller.
class CRyPixelFormatWGL {
public:
    enum Preference { MUST_NOT = 0, STRONGLY_AGAINST = 1, AGAINST = 2, INDIFFERENT = 3, FOR = 4, STRONGLY_FOR = 5, MUST = 6 };

    explicit CRyPixelFormatWGL(HDC dc);

    // 0 and the format decoded, or -1 (info zeroed) when the DC cannot
    // describe the 1-based index.
    int describe(int index, pixelformatinfo_t* info);

    // The best format for the preferences: the highest score, the lowest
    // index among equals; -1 when the DC has none, one cannot be
    // described, or none is acceptable.
    int choose(bool partialUpdates, int hardware, int doubleBuffer, int drawToBitmap, int drawToWindow, int stereo,
               int colorBits, int depthBits, int reserved1, int stencilBits, int reserved2);

    // False when the format is excluded by a preference; otherwise its
    // score.
    static bool score(const pixelformatinfo_t& info, const pixelformatpreferences_t& preferences, int* score);

    // Sets the format on the DC, first making, selecting and realizing the
    // palette of an 8-bit palette format. False, reported, when refused.
    bool setPixelFormat(int index);

    // False also for an index that cannot be described.
    bool isDoubleBuffered(int index);
    bool copiesOnSwap(int index);

    // The palette made by setPixelFormat, or null.
    HPALETTE palette() const { return m_palette; }
    void deletePalette();

    // Entry i of the 256-colour palette of a format: each channel
    // ((i >> shift) & m) * 255 / m with m = 2^bits - 1; a channel of no
    // bits, more than 8 bits or a shift past the index's 8 bits is 0.
    static PALETTEENTRY paletteEntry(const pixelformatinfo_t& info, int i);

private:
    static void decode(const PIXELFORMATDESCRIPTOR& descriptor, pixelformatinfo_t* info);
    void makePalette(const pixelformatinfo_t& info);

    HDC m_dc;
    PIXELFORMATDESCRIPTOR m_descriptor;
    HPALETTE m_palette;
};
