// Shared set-up of the display tests: a fresh state for every test, a temporary current
// directory, BMP writers for fixture files and a way to put images straight into the store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "ui/draw.h"

namespace tavlo::test {

// Every display record, the screen and the headless platform back to the program's start.
void resetDisplay();

// Makes a fresh temporary directory the current one for its lifetime.
class TempCwd {
  public:
    TempCwd();
    ~TempCwd();
    TempCwd(const TempCwd&) = delete;
    TempCwd& operator=(const TempCwd&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

// A 4-bit BMP (palette of 16, pixel data at byte 118), rows written bottom-up and padded to 4
// bytes. `index(x, y)` gives the BMP colour index of the picture's pixel (y = 0 is the top).
Bytes bmp4(uint16_t width, uint16_t height, const std::function<uint8_t(int x, int y)>& index);
// A 1-bit BMP, 16 pixels wide (palette of 2, pixel data at byte 62). `bits(y)` gives the
// picture's row y as 16 bits, the leftmost pixel in bit 15.
Bytes bmp1(uint16_t height, const std::function<uint16_t(int y)>& bits);

// Pixel bytes that the store takes for a fixture image of each slot written by writeAssets.
uint32_t fixtureImageBytes(uint16_t slot);
// The test font, 16 x 8 glyphs: row y of the glyph of `code`, the leftmost pixel in bit 15. A
// glyph shows only up to the next pen position, at least 4 columns, so the code stands there:
// a full top row, the code's high and low nibbles in the next two rows, then empty rows.
uint16_t fixtureGlyphRow(uint8_t code, int y);
// Puts the test font straight into the store.
void putFixtureFont();
// The text drawn in the test font from (x, y) rightwards in `colours`, read glyph by glyph up to
// the first pen position that shows none.
std::string textAt(uint16_t x, uint16_t y, ColourPair colours = StandardTextColours);

// Writes the 160 image files into the current directory: every 4-bit image painted with
// indices derived from its slot, the glyphs in the test font.
// Slots listed in `skip` get no file.
void writeAssets(const std::vector<uint16_t>& skip = {});
// The file name of a slot's image ("bre.bmp", "txt065.bmp", ...).
std::string imageFileName(uint16_t slot);

// Puts an image into the store at fillPosition, bypassing the files: a 4-bit image of one
// colour with a key-coloured border of `border` pixels, or a 1-bit image with given rows.
void putSolidImage(uint16_t slot, uint16_t width, uint16_t height, uint8_t colour,
                   uint16_t border = 0);
void putOneBitImage(uint16_t slot, uint16_t height, const std::function<uint16_t(int y)>& bits);

// Fills the screen with one colour.
void fillScreen(uint8_t colour);
uint8_t pixel(int x, int y);
// Whether every pixel of the rectangle [x0, x1] x [y0, y1] has the colour.
bool allPixels(int x0, int y0, int x1, int y1, uint8_t colour);

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override { resetDisplay(); }
};

}  // namespace tavlo::test
