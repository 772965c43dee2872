// Writing the game's BMP files: uncompressed, bottom-up, with the palette a paint program needs
// to show the colours the game will show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tools/artgen/canvas.h"

namespace tavlo::artgen {

// Screen colour -> BMP colour index: the inverse of the game's index -> screen colour map.
uint8_t bmpIndexOf(uint8_t screenColour);

// A 4-bit BMP of the canvas (width a multiple of 8). Palette entry i holds the screen colour
// that the game gives index i.
std::vector<uint8_t> encodeBmp4(const Canvas& canvas);
// A 1-bit, 16-pixel-wide BMP of a glyph: set bits are ink (black), clear bits paper (light grey).
std::vector<uint8_t> encodeGlyphBmp(const Mask& glyph);

// Writes bytes to a file; throws std::runtime_error when it cannot.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tavlo::artgen
