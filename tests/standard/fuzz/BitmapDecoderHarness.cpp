#include "BitmapDecoderHarness.h"

#include "standard/resources/CRyBitmapDecoder.h"
#include "standard/resources/RyTexel.h"

#include <vector>

int exerciseBitmapDecoder(const std::uint8_t* data, std::size_t size)
{
    CRyBitmapDecoder decoder(data, size);
    const int status = decoder.parse();
    if (status != CRyBitmapDecoder::OK) {
        return status;
    }
    // The output is exactly as large as the decoder says it writes, so that
    // the sanitizers see any write past it.
    const std::size_t pixels = static_cast<std::size_t>(decoder.width()) * static_cast<std::size_t>(decoder.height());
    for (int format : {RY_TEXTURE_FORMAT_RG, RY_TEXTURE_FORMAT_RGB, RY_TEXTURE_FORMAT_RGBA}) {
        std::vector<std::uint8_t> out(pixels * static_cast<std::size_t>(texelBytes(format)));
        decoder.decode(format, out.data());
    }
    return status;
}
