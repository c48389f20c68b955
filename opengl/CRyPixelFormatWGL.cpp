/*
 * Picks and sets the pixel format of a device context. Each format the DC offers is described,
 * decoded into a flat record and scored against the caller's preferences, and the best index is
 * returned for a later setPixelFormat. Setting a format may also build a 256-entry palette, which
 * stays in m_palette until it is deleted or the next setPixelFormat forgets it. Choosing changes
 * nothing on the DC; only setPixelFormat and the palette work it does have effects there.
 */
#include "opengl/CRyPixelFormatWGL.h"

#include "core/CRyModuleHost.h"
#include "opengl/CRyLibExtOpenGL.h"

#include <cstddef>
#include <cstring>

namespace {

using OpenGLHost = CRyModuleHost<openGLRuntime>;

// The worst score any format can have; a format must beat it to be chosen.
const int kNoScore = static_cast<int>(0xFFF00000u);

// The flags decoded into their own fields; whatever else is set is kept
// as the other flags.
const DWORD kDecodedFlags = 0x000007FFu | PFD_GENERIC_ACCELERATED;

PIXELFORMATDESCRIPTOR emptyDescriptor()
{
    // Everything but the size and version starts at zero, so the descriptor has defined contents
    // even when DescribePixelFormat fails to fill it.
    PIXELFORMATDESCRIPTOR descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    return descriptor;
}

// Adds what a property preference makes of a property that is present or
// absent; false when it excludes the format.
bool scoreProperty(int preference, bool present, int* score)
{
    // The two musts only accept or reject and leave the score alone. The graded preferences count
    // both ways: STRONGLY_FOR gives 4 when the property is present and takes 4 when it is absent,
    // a spread of 8 between two formats. INDIFFERENT and values outside the enum reach the default
    // and change nothing.
    switch (preference) {
    case CRyPixelFormatWGL::MUST_NOT:
        return !present;
    case CRyPixelFormatWGL::STRONGLY_AGAINST: *score += present ? -4 : 4; return true;
    case CRyPixelFormatWGL::AGAINST: *score += present ? -1 : 1; return true;
    case CRyPixelFormatWGL::FOR: *score += present ? 1 : -1; return true;
    case CRyPixelFormatWGL::STRONGLY_FOR: *score += present ? 4 : -4; return true;
    case CRyPixelFormatWGL::MUST:
        return present;
    default: return true;
    }
}

// 0 for no bits, then one bucket per 8 bits, 5 for more than 32.
int bitBucket(int bits)
{
    if (bits <= 0) {
        return 0;
    }
    // Rounds up to whole bytes: 1 bit gives 1, 24 bits give 3, 32 bits give 4. Without the cap a
    // 64-bit count would give 8 and weigh more than the other properties are meant to allow for.
    return bits > 32 ? 5 : (bits + 7) / 8;
}

bool scoreBits(int preference, int bits, int* score)
{
    // More bits move the score further: with STRONGLY_FOR a 24-bit depth buffer adds 12 and a
    // 16-bit one adds 8. No bits fall in bucket 0 and add nothing, so unlike scoreProperty an
    // absent buffer is not penalised.
    const int bucket = bitBucket(bits);
    switch (preference) {
    case CRyPixelFormatWGL::MUST_NOT: return false;
    case CRyPixelFormatWGL::STRONGLY_AGAINST: *score -= 4 * bucket; return true;
    case CRyPixelFormatWGL::AGAINST: *score -= bucket; return true;
    case CRyPixelFormatWGL::FOR: *score += bucket; return true;
    case CRyPixelFormatWGL::STRONGLY_FOR: *score += 4 * bucket; return true;
    default: return true;
    }
}

// One palette channel of index i, 0 where the channel cannot be one.
BYTE paletteChannel(int i, int bits, int shift)
{
    if (bits <= 0 || bits > 8 || shift < 0 || shift >= 8) {
        return 0;
    }
    const int maximum = (1 << bits) - 1;
    // Stretches the channel's bits over 0 to 255. With 3 bits and shift 0, index 5 gives 5 * 255 /
    // 7 = 182, and index 7 gives the full 255. The test above keeps maximum at 1 or more, so the
    // division is defined.
    return static_cast<BYTE>(((i >> shift) & maximum) * 255 / maximum);
}

void report(const char* file, int line)
{
    if (IRyCRT* crt = OpenGLHost::services()) {
        crt->error(file, line);
    }
}

} // namespace

CRyPixelFormatWGL::CRyPixelFormatWGL(HDC dc) : m_dc(dc), m_palette(nullptr)
{
    std::memset(&m_descriptor, 0, sizeof m_descriptor);
}

void CRyPixelFormatWGL::decode(const PIXELFORMATDESCRIPTOR& d, pixelformatinfo_t* info)
{
    const DWORD flags = d.dwFlags;
    auto flag = [flags](DWORD bit) { return static_cast<std::uint8_t>((flags & bit) != 0 ? 1 : 0); };
    info->supportsOpenGL = flag(PFD_SUPPORT_OPENGL);
    // A format without the generic flag comes from the device's driver; one with both generic
    // flags is partly accelerated by a driver. Only generic without generic-accelerated counts as
    // software.
    info->accelerated = static_cast<std::uint8_t>(
        (flags & PFD_GENERIC_ACCELERATED) != 0 || (flags & PFD_GENERIC_FORMAT) == 0 ? 1 : 0);
    info->drawsToBitmap = flag(PFD_DRAW_TO_BITMAP);
    info->drawsToWindow = flag(PFD_DRAW_TO_WINDOW);
    info->supportsGdi = flag(PFD_SUPPORT_GDI);
    info->doubleBuffered = flag(PFD_DOUBLEBUFFER);
    info->stereo = flag(PFD_STEREO);
    info->needsPalette = flag(PFD_NEED_PALETTE);
    info->needsSystemPalette = flag(PFD_NEED_SYSTEM_PALETTE);
    info->pixelType = d.iPixelType;
    info->colorBits = d.cColorBits;
    info->depthBits = d.cDepthBits;
    info->stencilBits = d.cStencilBits;
    info->redBits = d.cRedBits;
    info->redShift = d.cRedShift;
    info->greenBits = d.cGreenBits;
    info->greenShift = d.cGreenShift;
    info->blueBits = d.cBlueBits;
    info->blueShift = d.cBlueShift;
    info->alphaBits = d.cAlphaBits;
    info->alphaShift = d.cAlphaShift;
    info->accumBits = d.cAccumBits;
    info->accumRedBits = d.cAccumRedBits;
    info->accumGreenBits = d.cAccumGreenBits;
    info->accumBlueBits = d.cAccumBlueBits;
    info->accumAlphaBits = d.cAccumAlphaBits;
    info->swapCopy = flag(PFD_SWAP_COPY);
    info->swapExchange = flag(PFD_SWAP_EXCHANGE);
    info->otherFlags = flags & ~kDecodedFlags;
}

int CRyPixelFormatWGL::describe(int index, pixelformatinfo_t* info)
{
    if (info == nullptr) {
        return -1;
    }
    // Cleared before the DC is asked, so that a failed call leaves zeros and no stale values.
    std::memset(info, 0, sizeof *info);
    PIXELFORMATDESCRIPTOR descriptor = emptyDescriptor();
    if (DescribePixelFormat(m_dc, index, sizeof descriptor, &descriptor) == 0) {
        return -1;
    }
    decode(descriptor, info);
    return 0;
}

bool CRyPixelFormatWGL::score(const pixelformatinfo_t& info, const pixelformatpreferences_t& preferences,
                              int* score)
{
    // Summed in a local, so the caller's score is written only when the format is accepted.
    int total = 0;
    if (!scoreProperty(preferences.hardware, info.accelerated != 0, &total)) {
        return false;
    }
    if (info.pixelType == PFD_TYPE_RGBA) {
        total += 1;
    }
    // Partial updates draw into the back buffer and copy only what changed,
    // which needs the back buffer kept by the swap.
    if (preferences.partialUpdates) {
        // The two swap flags pull in opposite directions. For partial updates a copying swap
        // scores 1 and an exchanging swap -1; for full redraws the signs are reversed. A format
        // with neither flag scores 0 here.
        total += (info.swapExchange != 0 ? -1 : 0) + (info.swapCopy != 0 ? 1 : 0);
    } else {
        total += (info.swapExchange != 0 ? 1 : 0) + (info.swapCopy != 0 ? -1 : 0);
    }
    if (!scoreProperty(preferences.doubleBuffer, info.doubleBuffered != 0, &total) ||
        !scoreProperty(preferences.drawToBitmap, info.drawsToBitmap != 0, &total) ||
        !scoreProperty(preferences.drawToWindow, info.drawsToWindow != 0, &total) ||
        !scoreProperty(preferences.stereo, info.stereo != 0, &total) ||
        !scoreBits(preferences.depthBits, info.depthBits, &total) ||
        !scoreBits(preferences.stencilBits, info.stencilBits, &total)) {
        return false;
    }
    // A generic 32-bit bitmap format is no use to a bitmap drawable.
    if (preferences.drawToBitmap == MUST && info.colorBits == 32 && info.accelerated == 0 &&
        info.drawsToBitmap != 0) {
        return false;
    }
    if (!scoreBits(preferences.colorBits, info.colorBits, &total)) {
        return false;
    }
    *score = total;
    return true;
}

int CRyPixelFormatWGL::choose(bool partialUpdates, int hardware, int doubleBuffer, int drawToBitmap,
                              int drawToWindow, int stereo, int colorBits, int depthBits, int reserved1,
                              int stencilBits, int reserved2)
{
    const pixelformatpreferences_t preferences{partialUpdates, hardware,  doubleBuffer, drawToBitmap,
                                               drawToWindow,   stereo,    colorBits,    depthBits,
                                               reserved1,      stencilBits, reserved2};
    // With a null descriptor the call only returns the highest format index. A failure returns 0,
    // so the loop does not run and the answer is -1.
    const int count = DescribePixelFormat(m_dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    int bestScore = kNoScore;
    int bestIndex = 0;
    for (int index = 1; index <= count; ++index) {
        pixelformatinfo_t info;
        if (describe(index, &info) != 0) {
            return -1;
        }
        int total = 0;
        if (info.supportsOpenGL == 0 || !score(info, preferences, &total)) {
            continue;
        }
        // Strictly greater, so the lowest index wins a tie. The lowest total score can reach is
        // -81, far above kNoScore, so the first acceptable format is taken whatever its score.
        if (total > bestScore) {
            bestScore = total;
            bestIndex = index;
        }
    }
    return bestIndex != 0 ? bestIndex : -1;
}

PALETTEENTRY CRyPixelFormatWGL::paletteEntry(const pixelformatinfo_t& info, int i)
{
    PALETTEENTRY entry;
    entry.peRed = paletteChannel(i, info.redBits, info.redShift);
    entry.peGreen = paletteChannel(i, info.greenBits, info.greenShift);
    entry.peBlue = paletteChannel(i, info.blueBits, info.blueShift);
    entry.peFlags = 0;
    return entry;
}

void CRyPixelFormatWGL::makePalette(const pixelformatinfo_t& info)
{
    IRyCRT* crt = OpenGLHost::services();
    if (crt == nullptr) {
        return;
    }
    const int entries = 256;
    // LOGPALETTE declares room for one entry only, so the size is worked out by hand: the 4-byte
    // header plus 256 entries of 4 bytes, 1028 bytes in all.
    const std::size_t size = offsetof(LOGPALETTE, palPalEntry) + entries * sizeof(PALETTEENTRY);
    void* block = crt->alloc(size, OpenGLHost::pool(), __FILE__, __LINE__);
    if (block == nullptr) {
        return;
    }
    LOGPALETTE* logical = static_cast<LOGPALETTE*>(block);
    logical->palVersion = 0x300;
    logical->palNumEntries = entries;
    PALETTEENTRY* table = reinterpret_cast<PALETTEENTRY*>(static_cast<char*>(block) + offsetof(LOGPALETTE, palPalEntry));
    for (int i = 0; i < entries; ++i) {
        table[i] = paletteEntry(info, i);
    }
    m_palette = CreatePalette(logical);
    // CreatePalette has taken its own copy of the entries, so the block can go whether or not it
    // succeeded.
    crt->free(block, OpenGLHost::pool(), __FILE__, __LINE__);
    if (m_palette != nullptr) {
        // Selecting makes the palette current on the DC, and realizing then maps its entries to
        // the system palette, so the order matters.
        SelectPalette(m_dc, m_palette, FALSE);
        RealizePalette(m_dc);
    }
}

bool CRyPixelFormatWGL::setPixelFormat(int index)
{
    // A palette of an earlier call belongs to whoever took it by now.
    m_palette = nullptr;
    m_descriptor = emptyDescriptor();
    // When the description fails, the nearly empty descriptor is still passed on, and
    // SetPixelFormat decides whether the index is accepted.
    if (DescribePixelFormat(m_dc, index, sizeof m_descriptor, &m_descriptor) != 0) {
        pixelformatinfo_t info;
        decode(m_descriptor, &info);
        if (info.needsPalette != 0 && info.colorBits == 8) {
            makePalette(info);
        }
    }
    // A palette made above stays in m_palette when the format is refused, so the caller can still
    // reach it through palette() or drop it with deletePalette().
    if (!SetPixelFormat(m_dc, index, &m_descriptor)) {
        report(__FILE__, __LINE__);
        return false;
    }
    return true;
}

bool CRyPixelFormatWGL::isDoubleBuffered(int index)
{
    pixelformatinfo_t info;
    return describe(index, &info) == 0 && info.doubleBuffered != 0;
}

bool CRyPixelFormatWGL::copiesOnSwap(int index)
{
    pixelformatinfo_t info;
    return describe(index, &info) == 0 && info.swapCopy != 0;
}

void CRyPixelFormatWGL::deletePalette()
{
    if (m_palette != nullptr) {
        DeleteObject(m_palette);
        // Cleared so that a second call does nothing and palette() does not return a deleted
        // handle.
        m_palette = nullptr;
    }
}
