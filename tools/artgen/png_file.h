// Writing PNG files (needs libpng): the previews and the program's icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::artgen {

// An 8-bit RGBA picture, row by row from the top, four bytes a pixel.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Writes the picture as a PNG file; throws std::runtime_error when it cannot.
void writePng(const RgbaPicture& picture, const std::string& path);

}  // namespace tavlo::artgen
