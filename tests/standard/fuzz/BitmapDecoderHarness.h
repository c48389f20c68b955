#pragma once

#include <cstddef>
#include <cstdint>

// Runs the BMP reader over one input the way a file texture does: parse the
// headers and, when they hold, decode the pixels in every format. Answers the
// parse status. Shared by the libFuzzer target and the corpus replay.
int exerciseBitmapDecoder(const std::uint8_t* data, std::size_t size);
