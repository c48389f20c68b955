// Replays files through the BMP reader: bmp_corpus_replay [--expect-refused]
// FILE... Fails when a file cannot be read or, with --expect-refused, when
// the reader accepts one. Memory faults show up under the sanitizer build.
#include "BitmapDecoderHarness.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    bool expectRefused = false;
    int failures = 0;
    int replayed = 0;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--expect-refused") == 0) {
            expectRefused = true;
            continue;
        }
        std::ifstream stream(argv[index], std::ios::binary);
        if (!stream) {
            std::fprintf(stderr, "cannot read %s\n", argv[index]);
            ++failures;
            continue;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const int status = exerciseBitmapDecoder(bytes.data(), bytes.size());
        ++replayed;
        if (expectRefused && status == 0) {
            std::fprintf(stderr, "accepted: %s\n", argv[index]);
            ++failures;
        }
    }
    std::printf("%d replayed, %d failed\n", replayed, failures);
    return failures == 0 && replayed > 0 ? 0 : 1;
}
