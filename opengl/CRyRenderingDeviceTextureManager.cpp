#include "opengl/CRyRenderingDeviceTextureManager.h"

#include "BRyResource.h"
#include "IRyResourceTexture.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "platform/win32/gl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using OpenGLHost = CRyModuleHost<openGLRuntime>;

// Resource formats as the texture manager reads them.
enum { FORMAT_NONE = 0, FORMAT_RG = 1, FORMAT_RGB = 2, FORMAT_RGBA = 3 };

void report(const char* file, int line)
{
    if (IRyCRT* crt = OpenGLHost::services()) {
        crt->error(file, line);
    }
}

// Bytes per pixel of the two formats textures are uploaded in; 0 otherwise.
int uploadBytes(int format)
{
    switch (format) {
    case FORMAT_RGB: return 3;
    case FORMAT_RGBA: return 4;
    default: return 0;
    }
}

// A host block freed on every path out.
class HostBuffer {
public:
    // No block for a size of 0.
    HostBuffer(std::size_t size, const char* file, int line) : m_file(file), m_line(line)
    {
        IRyCRT* crt = OpenGLHost::services();
        if (crt != nullptr && size > 0) {
            m_bytes = static_cast<std::uint8_t*>(crt->alloc(size, OpenGLHost::pool(), file, line));
        }
    }
    ~HostBuffer()
    {
        if (m_bytes != nullptr) {
            OpenGLHost::services()->free(m_bytes, OpenGLHost::pool(), m_file, m_line);
        }
    }
    HostBuffer(const HostBuffer&) = delete;
    HostBuffer& operator=(const HostBuffer&) = delete;

    std::uint8_t* bytes() const { return m_bytes; }

private:
    std::uint8_t* m_bytes = nullptr;
    const char* m_file;
    int m_line;
};

const int kTableDescriptor[] = {50, 50};
const int kUniqueIndex[] = {1, 1};
const int kGroupAndNameKeys[] = {CRyRenderingDeviceTextureManager::COLUMN_GROUP,
                                 CRyRenderingDeviceTextureManager::COLUMN_NAME, RY_KEY_LIST_END};
const int kGroupAndResourceKeys[] = {CRyRenderingDeviceTextureManager::COLUMN_GROUP,
                                     CRyRenderingDeviceTextureManager::COLUMN_RESOURCE, RY_KEY_LIST_END};

} // namespace

const int CRyRenderingDeviceTextureManager::ROW_COLUMNS[] = {RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_INT32,
                                                             0, RY_COLUMN_INT32, 0, RY_COLUMN_END, 0};

CRyRenderingDeviceTextureManager::CRyRenderingDeviceTextureManager(int worldId)
    : m_worldId(worldId), m_world(nullptr), m_table(0), m_groupAndName(0), m_groupAndResource(0)
{
    IRyTableStore* tables = OpenGLHost::tables();
    if (tables == nullptr) {
        return;
    }
    m_table = tables->createTable(kTableDescriptor, ROW_COLUMNS, __FILE__, __LINE__);
    if (m_table == 0) {
        return;
    }
    m_groupAndName = tables->createIndex(m_table, kUniqueIndex, kGroupAndNameKeys, __FILE__, __LINE__);
    m_groupAndResource = tables->createIndex(m_table, kUniqueIndex, kGroupAndResourceKeys, __FILE__, __LINE__);
}

CRyRenderingDeviceTextureManager::~CRyRenderingDeviceTextureManager()
{
    release();
}

bool CRyRenderingDeviceTextureManager::isValid() const
{
    return m_table != 0 && m_groupAndName != 0 && m_groupAndResource != 0;
}

void CRyRenderingDeviceTextureManager::release()
{
    IRyTableStore* tables = OpenGLHost::tables();
    if (tables == nullptr) {
        return;
    }
    if (m_groupAndName != 0) {
        tables->destroyIndex(m_groupAndName);
        m_groupAndName = 0;
    }
    if (m_groupAndResource != 0) {
        tables->destroyIndex(m_groupAndResource);
        m_groupAndResource = 0;
    }
    if (m_table != 0) {
        tables->destroyTable(m_table);
        m_table = 0;
    }
}

bool CRyRenderingDeviceTextureManager::bindTexture(int shareGroup, int resourceId)
{
    IRyTableStore* tables = OpenGLHost::tables();
    if (tables == nullptr || !isValid()) {
        report(__FILE__, __LINE__);
        return false;
    }
    CRyWorld* world = this->world();
    BRyResource* resource = world != nullptr ? world->findResource(resourceId) : nullptr;
    if (resource == nullptr) {
        report(__FILE__, __LINE__);
        return false;
    }
    // The cast reports a resource that is not a texture.
    IRyResourceTexture* texture = IRyResourceTexture::cast(OpenGLHost::services(), resource);
    if (texture == nullptr) {
        return false;
    }
    std::int32_t change = 0;
    texture->getTextureChangeCount(&change);

    texturerow_t row{shareGroup, resourceId, 0, 0};
    if (tables->find(m_groupAndResource, &row) == 0) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(row.textureName));
        if (row.changeCount == change) {
            return true;
        }
        // The stored count moves on only once the new pixels are in, so a
        // failed reload is tried again at the next bind.
        if (!loadTexture(texture, static_cast<std::uint32_t>(row.textureName))) {
            return false;
        }
        row.changeCount = change;
        if (tables->update(m_groupAndResource, &row) != 0) {
            report(__FILE__, __LINE__);
        }
        return true;
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        // No current GL context to make it in.
        report(__FILE__, __LINE__);
        return false;
    }
    row.textureName = static_cast<std::int32_t>(name);
    row.changeCount = change;
    if (tables->insert(m_table, &row) != 0) {
        report(__FILE__, __LINE__);
        glDeleteTextures(1, &name);
        return false;
    }
    if (!loadTexture(texture, name)) {
        // Nothing usable was uploaded: the next bind starts afresh.
        if (tables->remove(m_groupAndResource, &row) != 0) {
            report(__FILE__, __LINE__);
        }
        glDeleteTextures(1, &name);
        return false;
    }
    return true;
}

CRyWorld* CRyRenderingDeviceTextureManager::world()
{
    if (m_world == nullptr) {
        m_world = OpenGLHost::findWorld(m_worldId);
    }
    return m_world;
}

bool CRyRenderingDeviceTextureManager::loadTexture(IRyResourceTexture* texture, std::uint32_t textureName)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = FORMAT_NONE;
    std::int32_t filter = 0;
    if (texture->getTextureSize(&width, &height) != 0 || texture->getTextureFormat(&format) != 0 ||
        texture->getTextureFilter(&filter) != 0) {
        report(__FILE__, __LINE__);
        return false;
    }
    // Two-byte and unusable textures are asked for as RGBA, which the
    // resource converts them to.
    if (format == FORMAT_NONE || format == FORMAT_RG) {
        format = FORMAT_RGBA;
    }
    const int bytes = uploadBytes(format);
    if (bytes == 0 || width <= 0 || height <= 0) {
        report(__FILE__, __LINE__);
        return false;
    }
    const std::uint64_t sourceSize =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(bytes);
    if (sourceSize > std::numeric_limits<std::uint32_t>::max() ||
        sourceSize > std::numeric_limits<std::size_t>::max()) {
        report(__FILE__, __LINE__);
        return false;
    }
    HostBuffer source(static_cast<std::size_t>(sourceSize), __FILE__, __LINE__);
    if (source.bytes() == nullptr) {
        return false;
    }
    // A failed fetch (an unusable texture, a file that changed or went)
    // leaves the buffer as it came from the allocator: never upload that.
    if (texture->getTexturePixels(format, width, height, source.bytes()) != 0) {
        report(__FILE__, __LINE__);
        return false;
    }
    int size = powerOfTwoSize(width, height);
    // An image that already has the texture's size is its own level 0 and
    // is filtered down in place; any other is resampled into a buffer of
    // the texture's size.
    const bool resampled = width != size || height != size;
    HostBuffer target(resampled ? static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                                      static_cast<std::size_t>(bytes)
                                : 0,
                      __FILE__, __LINE__);
    if (resampled && target.bytes() == nullptr) {
        return false;
    }
    std::uint8_t* levels = resampled ? target.bytes() : source.bytes();

    glBindTexture(GL_TEXTURE_2D, textureName);
    reportGlError(__LINE__);
    const bool nearest = filter == FILTER_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    reportGlError(__LINE__);

    if (resampled) {
        resampleNearest(format, width, height, source.bytes(), size, size, levels);
    }
    const GLenum glFormat = format == FORMAT_RGB ? GL_RGB : GL_RGBA;
    for (int level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, bytes, size, size, 0, glFormat, GL_UNSIGNED_BYTE, levels);
        reportGlError(__LINE__);
        if (nearest || size == 1) {
            break;
        }
        halveImage(format, levels, size, size);
        size /= 2;
    }
    return true;
}

// Errors left pending by the calls before: one report for all of them.
void CRyRenderingDeviceTextureManager::reportGlError(int line) const
{
    bool pending = false;
    for (int drained = 0; drained < 16 && glGetError() != GL_NO_ERROR; ++drained) {
        pending = true;
    }
    if (pending) {
        report(__FILE__, line);
    }
}

void CRyRenderingDeviceTextureManager::deleteShareGroup(int shareGroup)
{
    IRyTableStore* tables = OpenGLHost::tables();
    if (tables == nullptr || m_table == 0) {
        return;
    }
    const RyTableHandle cursor = tables->openCursor(m_table, __FILE__, __LINE__);
    if (cursor == 0) {
        return;
    }
    texturerow_t row{};
    while (tables->next(cursor, &row) == RY_CURSOR_ROW) {
        if (row.shareGroup != shareGroup) {
            continue;
        }
        const GLuint name = static_cast<GLuint>(row.textureName);
        glDeleteTextures(1, &name);
        tables->removeCurrent(cursor);
    }
    tables->closeCursor(cursor);
}

int CRyRenderingDeviceTextureManager::powerOfTwoSize(int width, int height)
{
    const int longer = width > height ? width : height;
    int size = LARGEST_SIZE;
    while (size > SMALLEST_SIZE && longer < size) {
        size /= 2;
    }
    return size;
}

namespace {

// The source index of target pixel j out of `target` over `source`: the
// pixel under the sample at (j + 1/2) steps of source / target, in integers
// so that no step accumulates error.
std::size_t sampleIndex(std::uint64_t j, std::uint64_t source, std::uint64_t target)
{
    return static_cast<std::size_t>((2 * j + 1) * source / (2 * target));
}

template <int Bytes>
void resampleRows(int width, int height, const std::uint8_t* source, int targetWidth, int targetHeight,
                  std::uint8_t* target)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * Bytes;
    const std::size_t targetRowBytes = static_cast<std::size_t>(targetWidth) * Bytes;
    // Target edges are at most the largest texture, so the column offsets
    // of one row fit on the stack.
    std::size_t columns[CRyRenderingDeviceTextureManager::LARGEST_SIZE];
    const int sampledColumns =
        targetWidth < CRyRenderingDeviceTextureManager::LARGEST_SIZE ? targetWidth
                                                                      : CRyRenderingDeviceTextureManager::LARGEST_SIZE;
    for (int j = 0; j < sampledColumns; ++j) {
        columns[j] = sampleIndex(j, width, targetWidth) * Bytes;
    }
    for (int i = 0; i < targetHeight; ++i) {
        const std::uint8_t* sourceRow = source + sampleIndex(i, height, targetHeight) * rowBytes;
        std::uint8_t* out = target + static_cast<std::size_t>(i) * targetRowBytes;
        if (width == targetWidth) {
            std::memcpy(out, sourceRow, rowBytes);
            continue;
        }
        for (int j = 0; j < targetWidth; ++j) {
            const std::size_t column = j < sampledColumns ? columns[j] : sampleIndex(j, width, targetWidth) * Bytes;
            std::memcpy(out + static_cast<std::size_t>(j) * Bytes, sourceRow + column, Bytes);
        }
    }
}

// One output row from two input rows; the rows must not overlap.
template <int Bytes>
void halveRow(const std::uint8_t* __restrict upper, const std::uint8_t* __restrict lower, std::uint8_t* __restrict out,
              int outPixels)
{
    for (int j = 0; j < outPixels; ++j, upper += 2 * Bytes, lower += 2 * Bytes, out += Bytes) {
        for (int c = 0; c < Bytes; ++c) {
            out[c] = static_cast<std::uint8_t>((upper[c] + upper[Bytes + c] + lower[c] + lower[Bytes + c] + 2) >> 2);
        }
    }
}

// RGBA pixels four channels at a time: the even and the odd bytes of a
// pixel summed in 16-bit lanes, which hold four bytes and the rounding.
template <>
void halveRow<4>(const std::uint8_t* __restrict upper, const std::uint8_t* __restrict lower,
                 std::uint8_t* __restrict out, int outPixels)
{
    const std::uint32_t lanes = 0x00FF00FFu;
    for (int j = 0; j < outPixels; ++j, upper += 8, lower += 8, out += 4) {
        std::uint32_t p[4];
        std::memcpy(&p[0], upper, 4);
        std::memcpy(&p[1], upper + 4, 4);
        std::memcpy(&p[2], lower, 4);
        std::memcpy(&p[3], lower + 4, 4);
        const std::uint32_t even = (p[0] & lanes) + (p[1] & lanes) + (p[2] & lanes) + (p[3] & lanes) + 0x00020002u;
        const std::uint32_t odd = ((p[0] >> 8) & lanes) + ((p[1] >> 8) & lanes) + ((p[2] >> 8) & lanes) +
                                  ((p[3] >> 8) & lanes) + 0x00020002u;
        const std::uint32_t pixel = ((even >> 2) & lanes) | (((odd >> 2) & lanes) << 8);
        std::memcpy(out, &pixel, 4);
    }
}

template <int Bytes>
void halveRows(std::uint8_t* pixels, int width, int height)
{
    // Output row i lands at i * width / 2 pixels, which for i >= 1 ends
    // before input row 2i begins; row 0 overlaps its input and goes through
    // a copy of its own.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * Bytes;
    const int outPixels = width / 2;
    if (height < 2 || outPixels == 0) {
        return;
    }
    const std::uint8_t* secondRow = pixels + rowBytes;
    if (outPixels <= CRyRenderingDeviceTextureManager::LARGEST_SIZE / 2) {
        std::uint8_t firstRow[CRyRenderingDeviceTextureManager::LARGEST_SIZE / 2 * Bytes];
        halveRow<Bytes>(pixels, secondRow, firstRow, outPixels);
        std::memcpy(pixels, firstRow, static_cast<std::size_t>(outPixels) * Bytes);
    } else {
        // Wider than any texture: pixel by pixel, each written after its
        // inputs were read.
        for (int j = 0; j < outPixels; ++j) {
            std::uint8_t pixel[Bytes];
            const std::size_t at = static_cast<std::size_t>(2 * j) * Bytes;
            halveRow<Bytes>(pixels + at, secondRow + at, pixel, 1);
            std::memcpy(pixels + static_cast<std::size_t>(j) * Bytes, pixel, Bytes);
        }
    }
    for (int i = 1; i < height / 2; ++i) {
        const std::uint8_t* upper = pixels + static_cast<std::size_t>(2 * i) * rowBytes;
        halveRow<Bytes>(upper, upper + rowBytes, pixels + static_cast<std::size_t>(i) * outPixels * Bytes, outPixels);
    }
}

} // namespace

bool CRyRenderingDeviceTextureManager::resampleNearest(int format, int width, int height, const std::uint8_t* source,
                                                       int targetWidth, int targetHeight, std::uint8_t* target)
{
    switch (uploadBytes(format)) {
    case 3: resampleRows<3>(width, height, source, targetWidth, targetHeight, target); return true;
    case 4: resampleRows<4>(width, height, source, targetWidth, targetHeight, target); return true;
    default: report(__FILE__, __LINE__); return false;
    }
}

bool CRyRenderingDeviceTextureManager::halveImage(int format, std::uint8_t* pixels, int width, int height)
{
    switch (uploadBytes(format)) {
    case 3: halveRows<3>(pixels, width, height); return true;
    case 4: halveRows<4>(pixels, width, height); return true;
    default: report(__FILE__, __LINE__); return false;
    }
}

CRyRenderingDeviceTextureManagerProxy::CRyRenderingDeviceTextureManagerProxy(
    CRyRenderingDeviceTextureManager& manager, int shareGroup)
    : m_manager(manager), m_shareGroup(shareGroup)
{
}

bool CRyRenderingDeviceTextureManagerProxy::bindTexture(int resourceId)
{
    return m_manager.bindTexture(m_shareGroup, resourceId);
}
