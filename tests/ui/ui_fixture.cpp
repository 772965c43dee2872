/*
 * Builds the inputs and reads back the results for display tests: a fresh headless screen, a
 * throwaway current directory, synthetic BMP files and images placed straight into the store.
 * Tests can go through files, with writeAssets filling the current directory for the loader, or
 * skip them with putSolidImage and putOneBitImage, which append at the shared fillPosition. Both
 * routes to a font draw their glyphs from fixtureGlyphRow, which encodes the character code in the
 * pixels. textAt relies on that encoding to turn drawn pixels back into a string, so the two must
 * change together.
 */
#include "tests/ui/ui_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/headless/headless.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/screen.h"

namespace tavlo::test {

// The tavlo:: qualifier below matters: without it the call would resolve to this function and
// recurse without end.
void resetDisplay() {
    platform::headless::reset();
    tavlo::resetDisplay();
    setTextColours(StandardTextColours);
    enterGraphics();
}

TempCwd::TempCwd() {
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlo-ui-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer. The
    // working directory changes only after it succeeds, so a throw here leaves the process where
    // it was.
    char* made = mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = made;
    std::filesystem::current_path(path_);
}

TempCwd::~TempCwd() {
    // Step out before deleting, so that the process is not left in a removed directory. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// Little-endian, as BMP headers require; bits of v above the low 16 are dropped.
void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The vector is dataOffset bytes of zeros, so fields not set here, compression and the palette
// among them, stay 0. Callers append the pixel rows right behind it.
Bytes bmpHeader(uint32_t dataOffset, uint16_t width, uint16_t height, uint16_t bits,
                uint32_t dataSize) {
    Bytes b(dataOffset, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, dataOffset + dataSize);
    put32(b, 10, dataOffset);
    put32(b, 14, 40);
    put32(b, 18, width);
    put32(b, 22, height);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 34, dataSize);
    return b;
}

}  // namespace

// Pixels start at 118: 14 + 40 bytes of headers and 16 palette entries of 4 bytes. Expects an even
// width, since width / 2 is the unpadded row length; a width of 12 gives 6 bytes, padded to 8.
Bytes bmp4(uint16_t width, uint16_t height, const std::function<uint8_t(int, int)>& index) {
    const uint32_t rowBytes = (width / 2u + 3) / 4 * 4;
    Bytes b = bmpHeader(118, width, height, 4, rowBytes * height);
    // A positive height means bottom row first in the file, while index still sees y = 0 as the
    // top row.
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            uint8_t v = index(x, row) & 0x0F;
            // Two pixels share a byte, the left one in the high nibble.
            line[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v);
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// Bit 15 of each value is the leftmost pixel. The 16 pixels take 2 bytes, and two zero bytes pad
// the row to 4. Pixels start at 62, after a palette of two entries.
Bytes bmp1(uint16_t height, const std::function<uint16_t(int)>& bits) {
    Bytes b = bmpHeader(62, 16, height, 1, 4u * height);
    for (int row = height - 1; row >= 0; --row) {
        uint16_t v = bits(row);
        b.insert(b.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 0, 0});
    }
    return b;
}

std::string imageFileName(uint16_t slot) {
    for (const NamedImage& image : ImageLoadOrder) {
        if (image.slot == slot) return image.fileName;
    }
    return glyphFileName(static_cast<uint16_t>(slot - SlotGlyphBase)).text;
}

namespace {

// Fixture sizes: squares and pieces 48 x 48, button faces 72 x 24 (plus, minus 40 x 24),
// text-box and side-bar pieces 8 x 16, the logo 64 x 32; glyphs 16 x 8 at 1 bit.
struct Size {
    uint16_t width, height;
};
// Slots outside the listed ranges fall through to the glyph size.
Size fixtureSize(uint16_t slot) {
    if (slot >= 22 && slot <= 35) return {48, 48};
    if (slot <= 1 || (slot >= 8 && slot <= 13)) return {72, 24};
    if (slot >= 4 && slot <= 7) return {40, 24};
    if (slot >= 15 && slot <= 20) return {8, 16};
    if (slot == SlotLogo) return {64, 32};
    return {16, 8};
}

}  // namespace

// Size in the store, without file padding: a 48 x 48 square takes 24 * 48 = 1152 bytes, a glyph 2
// * 8 = 16.
uint32_t fixtureImageBytes(uint16_t slot) {
    Size s = fixtureSize(slot);
    return slot > SlotGlyphBase ? 2u * s.height : s.width / 2u * s.height;
}

void writeAssets(const std::vector<uint16_t>& skip) {
    auto skipped = [&](uint16_t slot) {
        for (uint16_t s : skip)
            if (s == slot) return true;
        return false;
    };
    for (const NamedImage& image : ImageLoadOrder) {
        if (skipped(image.slot)) continue;
        Size s = fixtureSize(image.slot);
        uint16_t slot = image.slot;
        writeFile(image.fileName, bmp4(s.width, s.height, [slot](int x, int y) {
                      // Mixing in the slot makes neighbouring images differ: slot 22 starts with
                      // colour 6, slot 23 with 7. The pattern repeats for slots 16 apart.
                      return static_cast<uint8_t>((slot + x + 3 * y) % 16);
                  }));
    }
    for (uint16_t n = 1; n <= GlyphCount; ++n) {
        uint16_t slot = static_cast<uint16_t>(SlotGlyphBase + n);
        if (skipped(slot)) continue;
        writeFile(imageFileName(slot),
                  bmp1(8, [n](int y) { return fixtureGlyphRow(static_cast<uint8_t>(n), y); }));
    }
}

// Row 0 is a solid bar of four pixels, row 1 holds the code's high nibble and row 2 the low one,
// all in the four leftmost columns. 'A' (0x41) gives 0xF000, 0x4000, 0x1000, then blank rows.
uint16_t fixtureGlyphRow(uint8_t code, int y) {
    switch (y) {
        case 0: return 0xF000;
        case 1: return static_cast<uint16_t>((code & 0xF0) << 8);
        case 2: return static_cast<uint16_t>((code & 0x0F) << 12);
        default: return 0;
    }
}

void putFixtureFont() {
    for (uint16_t n = 1; n <= GlyphCount; ++n) {
        putOneBitImage(static_cast<uint16_t>(SlotGlyphBase + n), 8,
                       [n](int y) { return fixtureGlyphRow(static_cast<uint8_t>(n), y); });
    }
}

namespace {

// Whether the `width` leftmost columns at (x, y) show the glyph of `code` as drawText draws it
// (top row at y + 1).
bool showsGlyph(int x, int y, uint8_t code, int width, ColourPair colours) {
    for (int row = 0; row < 8; ++row) {
        const uint16_t bits = fixtureGlyphRow(code, row);
        for (int column = 0; column < width; ++column) {
            const bool set = (bits >> (15 - column)) & 1;
            if (pixel(x + column, y + 1 + row) != (set ? colours.fore : colours.back)) return false;
        }
    }
    return true;
}

// The code whose nibbles the glyph at (x, y) holds.
uint8_t codeAt(int x, int y, ColourPair colours) {
    // Rows 1 and 2 are shifted in high nibble first, so 'A' is read as 0100 then 0001. Any colour
    // other than fore counts as 0, so the result is only a candidate until showsGlyph confirms it.
    uint8_t code = 0;
    for (int row = 1; row <= 2; ++row)
        for (int column = 0; column < 4; ++column)
            code =
                static_cast<uint8_t>(code << 1 | (pixel(x + column, y + 1 + row) == colours.fore));
    return code;
}

}  // namespace

std::string textAt(uint16_t x, uint16_t y, ColourPair colours) {
    std::string text;
    // Four columns must remain on the screen because codeAt reads that many; the glyph's rows
    // reach down to y + 8.
    for (int pen = x; pen + 4 <= ScreenWidth && y + 8 < ScreenHeight;) {
        const uint8_t code = codeAt(pen, y, colours);
        // Compare only the columns this glyph still owns: the next one starts at its advance, a
        // glyph has 16 columns at most, and the screen may end sooner.
        const int width = std::min({int{GlyphAdvance[code]}, 16, ScreenWidth - pen});
        // Plain background reads as code 0 and ends the text, as does the first cell that does not
        // match its glyph exactly.
        if (code == 0 || code > GlyphCount || !showsGlyph(pen, y, code, width, colours)) break;
        text += static_cast<char>(code);
        pen += GlyphAdvance[code];
    }
    return text;
}

// Expects an even width and a colour below 16, since two pixels are packed into each byte without
// masking. The frame of KeyColour is symmetrical, so the order of the rows makes no difference.
// The caller must leave enough room in the store.
void putSolidImage(uint16_t slot, uint16_t width, uint16_t height, uint8_t colour,
                   uint16_t border) {
    // Pixel offsets count from the start of the store, where the directory lies; starting lower
    // would overwrite its entries.
    if (display.images.fillPosition < DirectorySize) display.images.fillPosition = DirectorySize;
    ImageEntry& e = display.images.store.directory[slot];
    e = ImageEntry{width, height, 4, 0, display.images.fillPosition};
    uint8_t* out = storeBytes() + display.images.fillPosition;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; x += 2) {
            auto at = [&](int px) {
                bool edge =
                    px < border || px >= width - border || row < border || row >= height - border;
                return edge ? KeyColour : colour;
            };
            *out++ = static_cast<uint8_t>((at(x) << 4) | at(x + 1));
        }
    }
    display.images.fillPosition =
        static_cast<uint16_t>(display.images.fillPosition + width / 2 * height);
}

void putOneBitImage(uint16_t slot, uint16_t height, const std::function<uint16_t(int)>& bits) {
    if (display.images.fillPosition < DirectorySize) display.images.fillPosition = DirectorySize;
    display.images.store.directory[slot] =
        ImageEntry{16, height, 1, 0, display.images.fillPosition};
    uint8_t* out = storeBytes() + display.images.fillPosition;
    for (int stored = 0; stored < height; ++stored) {
        uint16_t v = bits(height - 1 - stored);  // stored bottom row first
        *out++ = static_cast<uint8_t>(v >> 8);
        *out++ = static_cast<uint8_t>(v);
    }
    display.images.fillPosition = static_cast<uint16_t>(display.images.fillPosition + 2 * height);
}

void fillScreen(uint8_t colour) {
    std::memset(display.screen.pixels, colour, sizeof display.screen.pixels);
}

uint8_t pixel(int x, int y) { return display.screen.pixels[y][x]; }

// Both corners are inclusive, and an empty range counts as a match.
bool allPixels(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (display.screen.pixels[y][x] != colour) return false;
    return true;
}

}  // namespace tavlo::test
