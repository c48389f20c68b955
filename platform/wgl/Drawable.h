#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win32/types.h"

namespace qvet::platform {

class Bitmap;

enum class ColourBuffer { Front, Back };

// The GL framebuffer of one window or DIB section: one or two RGBA8 colour
// textures (front and back) and a depth-stencil renderbuffer, sized to the
// window's client area or the bitmap and shared by every context. A context
// drawing into it attaches texture 0 to colour attachment 0 and texture 1
// to attachment 1 of a framebuffer object of its own; which of the two is
// the front buffer changes when an exchange swap flips them.
class Drawable {
public:
    Drawable(int width, int height, int colourBuffers);
    ~Drawable();
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    std::uint64_t id() const { return m_id; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int colourBufferCount() const;
    GLuint texture(int index) const { return m_textures[static_cast<std::size_t>(index)]; }
    GLuint depthStencil() const { return m_depthStencil; }
    // The attachment index (0 or 1) that holds a buffer, or -1 when the
    // drawable has no back buffer.
    int attachmentOf(ColourBuffer buffer) const;
    // Changes whenever the front and back roles or the set of buffers
    // change, so that contexts know to point their draw buffers again.
    std::uint64_t generation() const { return m_generation; }

    // New storage under the same names; the contents start black.
    void resize(int width, int height);
    // Adds a back buffer when a double-buffered context first draws here.
    void ensureColourBuffers(int count);
    void exchangeBuffers();

    // Swap hints in GL window coordinates (x, y from the bottom left,
    // width, height) given since the last swap.
    void addSwapHint(GLint x, GLint y, GLsizei width, GLsizei height);
    std::vector<RECT> takeSwapHints();

    // Copies the back buffer into the front, limited to the union of the
    // rectangles (GL window coordinates as {left, bottom, right, top}), or
    // the whole of it when there are none. Runs in whatever context is
    // current, touching none of its state.
    void copyBackToFront(const std::vector<RECT>& rectangles);

    // Loads a DIB section's pixels into the front buffer, and writes the
    // front buffer back into them. The bitmap must have the drawable's size.
    void loadFromDib(const Bitmap& bitmap);
    void storeToDib(Bitmap& bitmap);

    // RGBA bytes of a rectangle, rows from the bottom; false when the
    // rectangle is not inside or the buffer does not exist.
    bool readPixels(ColourBuffer buffer, int x, int y, int width, int height, std::uint8_t* rgba);

private:
    void allocateStorage();

    const std::uint64_t m_id;
    int m_width;
    int m_height;
    GLuint m_textures[2] = {0, 0};
    GLuint m_depthStencil = 0;
    int m_front = 0;
    std::uint64_t m_generation = 1;
    std::mutex m_hintMutex;
    std::vector<RECT> m_hints;
};

} // namespace qvet::platform
