/*
 * Feeds libFuzzer inputs to the shared harness; a refused BMP still answers 0.
 */
#include "BitmapDecoderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    exerciseBitmapDecoder(data, size);
    return 0;
}
