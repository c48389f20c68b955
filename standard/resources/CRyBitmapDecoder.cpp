/*
 * Turns a 16-bit or 24-bit bitmap file held in memory into tightly packed texels of a requested
 * format. parse checks the headers and sizes and records the layout; decode then walks the rows
 * using that layout without further bounds checks, so it works only after a successful parse. The
 * bytes are not copied and must outlive the decoder. Rows come out in file order, which for these
 * bottom-up files means the bottom row first.
 */
#include "standard/resources/CRyBitmapDecoder.h"

#include "standard/resources/RyTexel.h"

namespace {

const std::uint16_t BITMAP_TYPE = 0x4D42; // "BM" read little-endian

// Offsets inside the information header.
const std::size_t INFO_WIDTH = 4;
const std::size_t INFO_HEIGHT = 8;
const std::size_t INFO_BIT_COUNT = 14;

// Offsets inside the file header.
const std::size_t FILE_TYPE = 0;
const std::size_t FILE_PIXEL_OFFSET = 10;
// The INFO offsets count from here, so the width lies at file byte 14 + 4 = 18.
const std::size_t INFO_HEADER = 14;

// Building the value byte by byte works at any alignment and on any host byte order.
std::uint16_t readUint16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t readUint32(const std::uint8_t* bytes)
{
    // Each byte is widened before shifting, since shifting a byte of 0x80 or more by 24 would
    // overflow a signed int.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::int32_t readInt32(const std::uint8_t* bytes)
{
    return static_cast<std::int32_t>(readUint32(bytes));
}

} // namespace

// A null buffer counts as empty, so parse stops at its first size check.
CRyBitmapDecoder::CRyBitmapDecoder(const std::uint8_t* bytes, std::size_t size)
    : m_bytes(bytes), m_size(bytes != nullptr ? size : 0)
{
}

int CRyBitmapDecoder::parse()
{
    // Cleared first, so a failed parse also invalidates an earlier successful one.
    m_parsed = false;
    m_width = 0;
    m_height = 0;
    m_format = 0;

    if (m_size < FILE_HEADER_SIZE) {
        return SHORT_FILE_HEADER;
    }
    if (readUint16(m_bytes + FILE_TYPE) != BITMAP_TYPE) {
        return NOT_A_BITMAP;
    }

    // The information header names its own size; whatever follows it up to
    // the pixel offset (bit masks, a colour table) is skipped unread.
    if (m_size < INFO_HEADER + 4) {
        return BAD_INFO_HEADER;
    }
    // Held in 64 bits so that adding the header offset cannot wrap, even for 0xFFFFFFFF.
    const std::uint64_t infoSize = readUint32(m_bytes + INFO_HEADER);
    const std::uint64_t pixelOffset = readUint32(m_bytes + FILE_PIXEL_OFFSET);
    // A 40-byte information header ends at byte 54, so a pixel offset of 50 would be refused.
    if (infoSize < MINIMUM_INFO_HEADER_SIZE || INFO_HEADER + infoSize > m_size ||
        pixelOffset < INFO_HEADER + infoSize) {
        return BAD_INFO_HEADER;
    }

    const std::uint8_t* info = m_bytes + INFO_HEADER;
    std::int32_t format = 0;
    switch (readUint16(info + INFO_BIT_COUNT)) {
    case 16: format = RY_TEXTURE_FORMAT_RG; break;
    case 24: format = RY_TEXTURE_FORMAT_RGB; break;
    default: return UNSUPPORTED_DEPTH;
    }

    // Top-down files (negative height) are refused along with empty ones.
    const std::int32_t width = readInt32(info + INFO_WIDTH);
    const std::int32_t height = readInt32(info + INFO_HEIGHT);
    if (width <= 0 || height <= 0) {
        return BAD_DIMENSIONS;
    }
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // Divided by 4 because an output texel may take up to four bytes.
    if (pixelCount > static_cast<std::uint64_t>(MAXIMUM_OUTPUT_BYTES) / 4) {
        return BAD_DIMENSIONS;
    }

    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(texelBytes(format));
    // Rows are padded to multiples of four bytes: three 24-bit pixels take 9 bytes and stride 12.
    const std::uint64_t rowStride = (rowBytes + 3) & ~static_cast<std::uint64_t>(3);
    // The last row may lack its padding: 3 by 2 pixels need 12 + 9 = 21 bytes, not 24.
    const std::uint64_t pixelBytes = rowStride * static_cast<std::uint64_t>(height - 1) + rowBytes;
    // The offset is tested first so that the subtraction cannot wrap.
    if (pixelOffset > m_size || pixelBytes > m_size - pixelOffset) {
        return SHORT_PIXELS;
    }

    m_width = width;
    m_height = height;
    m_format = format;
    m_pixelOffset = static_cast<std::size_t>(pixelOffset);
    m_rowStride = static_cast<std::size_t>(rowStride);
    m_parsed = true;
    return OK;
}

bool CRyBitmapDecoder::decode(int wantedFormat, void* destination) const
{
    if (!m_parsed || destination == nullptr) {
        return false;
    }
    const int destinationBytes = texelBytes(wantedFormat);
    // A format without a texel size writes nothing and still counts as success.
    if (destinationBytes == 0) {
        return true;
    }
    const int sourceBytes = texelBytes(m_format);
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    for (std::int32_t y = 0; y < m_height; ++y) {
        const std::uint8_t* row = m_bytes + m_pixelOffset + static_cast<std::size_t>(y) * m_rowStride;
        for (std::int32_t x = 0; x < m_width; ++x) {
            const std::uint8_t* source = row + static_cast<std::size_t>(x) * sourceBytes;
            std::uint8_t texel[4];
            if (m_format == RY_TEXTURE_FORMAT_RG) {
                decodeTexelRG(source, texel);
            } else {
                // Stored blue, green, red.
                texel[0] = source[2];
                texel[1] = source[1];
                texel[2] = source[0];
                // The file has no alpha here, so the texel is made opaque.
                texel[3] = 255;
            }
            const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
            encodeTexel(wantedFormat, texel, out + index * destinationBytes);
        }
    }
    return true;
}
