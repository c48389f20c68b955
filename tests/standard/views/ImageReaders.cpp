/*
 * Decodes pixels straight from a BMP's bytes, and also has two outside programs read such a file
 * and print what they see. The two program readers each build one shell command line, pass the
 * file path through quoted(), and hand the line to runProgram(), which gives back the text and
 * exit code. A file that cannot be opened gives empty bytes, so the first field read from it
 * throws std::out_of_range.
 */
#include "tests/standard/views/ImageReaders.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

std::vector<int> BmpFile::pixel(int x, int yFromTop) const
{
    const std::size_t offset = field(10, 4);
    // In a file 3 rows high, the top row (yFromTop 0) is stored row 2. With pixels at 54, width 4
    // and 24 bits, pixel (1, 0) starts at 54 + (2 * 4 + 1) * 3 = 81.
    const std::size_t row = static_cast<std::size_t>(height() - 1 - yFromTop);
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bitsPerPixel() / 8);
    const std::size_t at = offset + (row * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)) * bytesPerPixel;
    if (bitsPerPixel() == 24) {
        // The file stores blue first, so the bytes are taken in reverse.
        return {bytes.at(at + 2), bytes.at(at + 1), bytes.at(at)};
    }
    const unsigned word = bytes.at(at) | (unsigned(bytes.at(at + 1)) << 8);
    return {int((word >> 10) & 31), int((word >> 5) & 31), int(word & 31)};
}

BmpFile readBmpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    BmpFile file;
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return file;
}

std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text) {
        // A single-quoted shell string cannot hold a quote, so each one closes the string, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

ProgramRun runProgram(const std::string& command)
{
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    // Reads to the end before pclose(), so the program is never cut off while writing.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // A program ended by a signal has no exit code and gives -1, as one that never started does.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun readWithPillow(const std::string& path, const std::vector<std::pair<int, int>>& points)
{
    // Warnings are errors: a reader that has to guess has not accepted the
    // file as it stands.
    const std::string script =
        "import sys, warnings\n"
        "warnings.simplefilter('error')\n"
        "from PIL import Image\n"
        "image = Image.open(sys.argv[1])\n"
        "image.load()\n"
        "print(image.size[0], image.size[1], image.mode)\n"
        "rgb = image.convert('RGB')\n"
        "for i in range(2, len(sys.argv), 2):\n"
        "    print(*rgb.getpixel((int(sys.argv[i]), int(sys.argv[i + 1]))))\n";
    std::string command = "/usr/bin/python3 -c " + quoted(script) + " " + quoted(path);
    for (const auto& point : points) {
        command += " " + std::to_string(point.first) + " " + std::to_string(point.second);
    }
    return runProgram(command);
}

ProgramRun readWithIdentify(const std::string& path, const std::vector<std::pair<int, int>>& points)
{
    // The doubled backslash leaves \n as two characters for identify itself to turn into a line
    // break.
    std::string format = "%w %h\\n";
    for (const auto& point : points) {
        format += "%[pixel:p{" + std::to_string(point.first) + "," + std::to_string(point.second) + "}]\\n";
    }
    return runProgram("/usr/bin/identify -regard-warnings -format " + quoted(format) + " " + quoted(path));
}
