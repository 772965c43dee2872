// Drawing from the image store: images with a colour pair, text in the proportional font,
// strips (boxes and bars made of a first, a repeated middle and a last piece) and numbers.
// An image drawn at (x, y) covers columns x to x + width - 1 and rows y + 1 to y + height.
// drawImage, drawText and drawStrip leave the mouse pointer to their callers.
#pragma once

#include <cstdint>

namespace tavlo {

// Two colours that travel together as one 16-bit value: fore in the low byte, back in the high.
struct ColourPair {
    uint8_t fore;
    uint8_t back;
    constexpr uint16_t value() const { return static_cast<uint16_t>(fore | (back << 8)); }
    bool operator==(const ColourPair&) const = default;
};
static_assert(sizeof(ColourPair) == 2);

// In 4-bit images: the pixels that are transparent or replaced.
constexpr uint8_t KeyColour = 4;

constexpr ColourPair OwnColours{KeyColour, KeyColour};  // own colours, key transparent
constexpr ColourPair StripColours{KeyColour, 0};        // own colours, key drawn black
constexpr ColourPair StandardTextColours{0, 7};         // black on light grey

// The drawing subsystem's state.
struct DrawState {
    ColourPair TextColours;  // every text and number; set at each game start
    char numberText[32];     // drawNumber's text, built back from the last byte
};

// The colours of every text and number.
ColourPair textColours();
void setTextColours(ColourPair colours);

// Pen advance of each character code, in pixels: 8 unless listed here.
struct GlyphAdvanceTable {
    uint16_t advance[256];
    constexpr uint16_t operator[](uint8_t code) const { return advance[code]; }
};

constexpr GlyphAdvanceTable buildGlyphAdvance() {
    GlyphAdvanceTable table{};
    for (uint16_t& a : table.advance) a = 8;
    auto set = [&table](uint16_t width, const char* characters) {
        for (const char* c = characters; *c != 0; ++c)
            table.advance[static_cast<uint8_t>(*c)] = width;
    };
    set(4, " ");
    set(5, "',.`|");
    set(6, "![]^il");
    set(7, "abceopst");
    set(9, "nu");
    set(10, "ABCDEFHJKLNOPQSTUVXY");
    set(11, "GR");
    set(12, "@MWZ\\_m");
    return table;
}

inline constexpr GlyphAdvanceTable GlyphAdvance = buildGlyphAdvance();
static_assert(GlyphAdvance['M'] == 12 && GlyphAdvance['1'] == 8 && GlyphAdvance[' '] == 4);

// Draws the image of `slot`; nothing for an empty slot. Fore 4 keeps a 4-bit image's own
// colours, any other fore recolours its non-key pixels; back 4 leaves key pixels undrawn, any
// other back paints them. 1-bit images draw set bits in fore and clear bits in back.
void drawImage(uint16_t x, uint16_t y, ColourPair colours, uint16_t slot);
// Draws the glyphs of a zero-terminated text from x rightwards; stops once the pen reaches 640.
void drawText(uint16_t x, uint16_t y, ColourPair colours, const char* text);
// First piece at (x - 5, y - 5), then `count` middle pieces each (dx, dy) further, the last
// piece over the last middle piece; nothing at all when count is 0. Colours (4, 0).
void drawStrip(uint16_t x, uint16_t y, uint16_t dx, uint16_t dy, uint16_t count,
               uint16_t firstSlot);
// A text box of `count` middle pieces with the value in it: "." between thousands, the minus
// sign after the digits. Hides the pointer for itself.
void drawNumber(uint16_t x, uint16_t y, ColourPair colours, uint16_t count, int64_t value);

// A glyph's image is 16 pixels wide and drawn whole, its background included.
constexpr uint16_t GlyphCellWidth = 16;
// The pixels a text drawn at x covers from x: the pen's advance up to its last glyph, then that
// glyph's whole cell.
uint16_t textExtent(const char* text);
// The room in a box of `count` middle pieces: up to the frame of its last piece.
constexpr uint16_t boxTextWidth(uint16_t count) { return static_cast<uint16_t>(8 * count + 2); }
// drawNumber for the panel's figures: a text that would cover more than `width` pixels is shown
// in thousands ("K") or millions ("M") instead, whichever fits first, so that it never runs
// over its box.
void drawFigure(uint16_t x, uint16_t y, ColourPair colours, uint16_t count, int64_t value,
                uint16_t width);
// drawFigure's text for the value in `width` pixels.
const char* figureText(int64_t value, uint16_t width);
// The value's text, built in the draw state's numberText with `unit` (0 for none) between the
// digits and the sign; answers where it starts.
const char* formatNumber(int64_t value, char unit = 0);
// Exactly `count` decimal digits of value into buffer[0 .. count - 1], leading zeros, digits
// above the count dropped; no terminator.
void formatDigits(char* buffer, uint16_t value, uint16_t count);

}  // namespace tavlo
