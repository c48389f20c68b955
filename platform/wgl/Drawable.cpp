/*
 * Keeps a GL image as one or two colour textures and a depth-stencil renderbuffer. The textures
 * trade the front and back roles through m_front, so a swap moves no pixels. m_generation rises
 * when the roles change or a second texture is added. Storage is made and resized in the utility
 * context, whatever the caller has current. The front image can be exchanged with a DIB of the
 * same size.
 */
#include "platform/wgl/Drawable.h"

#include <EGL/egl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/gdi32/Bitmap.h"
#include "platform/gdi32/Region.h"
#include "platform/wgl/GlRuntime.h"

namespace qvet::platform {

namespace {

// The atomic increment keeps ids distinct between threads.
std::atomic<std::uint64_t> g_nextDrawableId{1};

// GL storage is never empty: a zero-sized attachment would make the
// framebuffer incomplete and every draw call an error the caller would see.
GLsizei storageSize(int size)
{
    return std::max(size, 1);
}

struct DibTransfer {
    GLenum format;
    GLenum type;
};

// DIB pixels are stored blue first. At 16 bits the layout is 5-5-5 with the top bit as alpha; a
// depth other than 16 or 24 is handled as 32.
DibTransfer dibTransfer(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 16: return {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case 24: return {GL_BGR, GL_UNSIGNED_BYTE};
    default: return {GL_BGRA, GL_UNSIGNED_BYTE};
    }
}

// GL counts rows from the bottom, as a bottom-up DIB does; a top-down DIB
// goes through a flipped copy.
void flipRows(const std::uint8_t* source, std::uint8_t* destination, std::size_t stride, int rows)
{
    // Of three rows, row 0 goes to 2, row 1 stays and row 2 goes to 0. The buffers must not
    // overlap.
    for (int row = 0; row < rows; ++row) {
        std::memcpy(destination + static_cast<std::size_t>(rows - 1 - row) * stride,
            source + static_cast<std::size_t>(row) * stride, stride);
    }
}

// For work on textures by name, which the caller's current context can do as well, without a
// switch to the utility context.
void runWithAnyContext(const std::function<void()>& work)
{
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        work();
    } else {
        GlRuntime::instance().withUtilityContext(work);
    }
}

} // namespace

Drawable::Drawable(int width, int height, int colourBuffers)
    : m_id(g_nextDrawableId++), m_width(width), m_height(height)
{
    const GlEntryPoints& gl = realGl();
    GlRuntime::instance().withUtilityContext([&] {
        // With one buffer the second name stays 0, which is how colourBufferCount tells the two
        // cases apart.
        gl.GenTextures(std::clamp(colourBuffers, 1, 2), m_textures);
        gl.CreateRenderbuffers(1, &m_depthStencil);
        allocateStorage();
    });
}

Drawable::~Drawable()
{
    // No GL call is made here, so the destructor needs no current context; GlRuntime gets the
    // names, without the 0 of an unused slot.
    std::vector<GLuint> textures;
    for (GLuint texture : m_textures) {
        if (texture != 0) {
            textures.push_back(texture);
        }
    }
    GlRuntime::instance().retireTextures(textures);
    GlRuntime::instance().retireRenderbuffer(m_depthStencil);
}

int Drawable::colourBufferCount() const
{
    return m_textures[1] != 0 ? 2 : 1;
}

int Drawable::attachmentOf(ColourBuffer buffer) const
{
    if (buffer == ColourBuffer::Front) {
        return m_front;
    }
    // 1 - m_front is the other index. A single-buffered drawable has no back buffer, and
    // readPixels turns the -1 into false.
    return colourBufferCount() == 2 ? 1 - m_front : -1;
}

// Needs a current context. Each existing texture is redefined and cleared, so earlier contents do
// not survive a call.
void Drawable::allocateStorage()
{
    const GlEntryPoints& gl = realGl();
    const GLubyte black[4] = {0, 0, 0, 0};
    for (GLuint texture : m_textures) {
        if (texture == 0) {
            continue;
        }
        gl.BindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps; with these settings the single level makes
        // the texture complete.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, storageSize(m_width), storageSize(m_height), 0, GL_RGBA,
            GL_UNSIGNED_BYTE, nullptr);
        // TexImage2D without data leaves the contents undefined.
        gl.ClearTexImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    }
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.NamedRenderbufferStorage(m_depthStencil, GL_DEPTH24_STENCIL8, storageSize(m_width), storageSize(m_height));
}

void Drawable::resize(int width, int height)
{
    if (width == m_width && height == m_height) {
        return;
    }
    // Set first, because allocateStorage reads the size from these members.
    m_width = width;
    m_height = height;
    GlRuntime::instance().withUtilityContext([&] { allocateStorage(); });
}

// Goes from one buffer to two and never back.
void Drawable::ensureColourBuffers(int count)
{
    if (count < 2 || m_textures[1] != 0) {
        return;
    }
    GlRuntime::instance().withUtilityContext([&] {
        realGl().GenTextures(1, &m_textures[1]);
        allocateStorage();
    });
    ++m_generation;
}

void Drawable::exchangeBuffers()
{
    if (colourBufferCount() == 2) {
        m_front = 1 - m_front;
        ++m_generation;
    }
}

void Drawable::addSwapHint(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_hintMutex);
    // Corner and size become edges: 10, 20, 30, 40 is stored as 10, 20, 40, 60.
    m_hints.push_back(RECT{x, y, x + width, y + height});
}

std::vector<RECT> Drawable::takeSwapHints()
{
    std::lock_guard<std::mutex> lock(m_hintMutex);
    std::vector<RECT> hints;
    // Emptied under the lock, so each hint is taken once and a later one waits for the next call.
    hints.swap(m_hints);
    return hints;
}

void Drawable::copyBackToFront(const std::vector<RECT>& rectangles)
{
    if (colourBufferCount() < 2) {
        return;
    }
    // No hints means the whole image. Hints are clipped to it, since GL rejects a copy that
    // reaches outside a texture; hints wholly outside copy nothing.
    const RECT whole{0, 0, m_width, m_height};
    // The union, so that overlapping hints copy each pixel once.
    const Region area = rectangles.empty() ? Region(whole)
                                           : Region::fromRects(rectangles).intersected(Region(whole));
    const GLuint back = m_textures[1 - m_front];
    const GLuint front = m_textures[m_front];
    const GlEntryPoints& gl = realGl();
    // CopyImageSubData names its textures directly, so the caller's bindings stay as they are.
    runWithAnyContext([&] {
        for (const RECT& rect : area.rects()) {
            gl.CopyImageSubData(back, GL_TEXTURE_2D, 0, rect.left, rect.top, 0, front, GL_TEXTURE_2D, 0, rect.left,
                rect.top, 0, rect.right - rect.left, rect.bottom - rect.top, 1);
        }
    });
}

void Drawable::loadFromDib(const Bitmap& bitmap)
{
    // The transfer does not scale, so the sizes must match exactly.
    if (bitmap.width() != m_width || bitmap.height() != m_height || !bitmap.isDibSection()) {
        return;
    }
    const DibTransfer transfer = dibTransfer(bitmap.bitsPerPixel());
    std::vector<std::uint8_t> flipped;
    const std::uint8_t* pixels = bitmap.pixels();
    if (!bitmap.isBottomUp()) {
        flipped.resize(bitmap.imageSize());
        flipRows(pixels, flipped.data(), bitmap.stride(), bitmap.height());
        pixels = flipped.data();
    }
    const GLuint front = m_textures[m_front];
    // DIB rows are padded to 4 bytes, the default unpack alignment of the
    // utility context.
    GlRuntime::instance().withUtilityContext([&] {
        realGl().TextureSubImage2D(front, 0, 0, 0, m_width, m_height, transfer.format, transfer.type, pixels);
    });
}

void Drawable::storeToDib(Bitmap& bitmap)
{
    if (bitmap.width() != m_width || bitmap.height() != m_height || !bitmap.isDibSection()) {
        return;
    }
    const DibTransfer transfer = dibTransfer(bitmap.bitsPerPixel());
    std::vector<std::uint8_t> flipped;
    std::uint8_t* pixels = bitmap.pixels();
    // GL fills the spare buffer first, and the rows reach the bitmap in flipped order at the end.
    if (!bitmap.isBottomUp()) {
        flipped.resize(bitmap.imageSize());
        pixels = flipped.data();
    }
    const GLuint front = m_textures[m_front];
    GlRuntime::instance().withUtilityContext([&] {
        realGl().GetTextureImage(front, 0, transfer.format, transfer.type, static_cast<GLsizei>(bitmap.imageSize()),
            pixels);
    });
    // GL writes its alpha into the unused bits; a DIB keeps them clear.
    if (bitmap.bitsPerPixel() == 16) {
        // For a top-down DIB pixels still points at the spare buffer, so the bits are cleared
        // before the flip. The second byte of each 16-bit pixel holds the alpha bit on top, and
        // 0x7f keeps the other seven.
        for (std::size_t i = 1; i < bitmap.imageSize(); i += 2) {
            pixels[i] &= 0x7f;
        }
    } else if (bitmap.bitsPerPixel() == 32) {
        // Alpha is the fourth byte, after blue, green and red.
        for (std::size_t i = 3; i < bitmap.imageSize(); i += 4) {
            pixels[i] = 0;
        }
    }
    if (!bitmap.isBottomUp()) {
        flipRows(flipped.data(), bitmap.pixels(), bitmap.stride(), bitmap.height());
    }
}

bool Drawable::readPixels(ColourBuffer buffer, int x, int y, int width, int height, std::uint8_t* rgba)
{
    const int attachment = attachmentOf(buffer);
    // The rectangle must lie wholly inside the image; it is not clipped.
    if (attachment < 0 || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_width ||
        y + height > m_height) {
        return false;
    }
    const GLuint texture = m_textures[attachment];
    // The caller's buffer must hold this many bytes: 16 by 8 pixels take 512. Rows arrive bottom
    // first.
    const GLsizei size = width * height * 4;
    GlRuntime::instance().withUtilityContext([&] {
        realGl().GetTextureSubImage(texture, 0, x, y, 0, width, height, 1, GL_RGBA, GL_UNSIGNED_BYTE, size, rgba);
    });
    return true;
}

} // namespace qvet::platform
