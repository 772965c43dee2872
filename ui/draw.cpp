/*
 * Paints stored images pixel by pixel, and builds text, strips and boxed numbers on that one
 * routine. Text turns character codes into glyph slots, while a strip takes three consecutive
 * slots. Numbers are formatted first, then box and text are painted with the pointer hidden.
 * Number texts share one buffer in the drawing state, so each new one overwrites the last.
 */
#include "ui/draw.h"

#include "platform/platform.h"
#include "ui/display.h"
#include "ui/image_store.h"
#include "ui/screen.h"

namespace tavlo {

ColourPair textColours() { return display.drawState.TextColours; }

void setTextColours(ColourPair colours) { display.drawState.TextColours = colours; }

namespace {

void putColour(uint16_t x, uint16_t y, uint8_t pixel, ColourPair colours) {
    if (pixel == KeyColour) {
        if (colours.back != KeyColour) putPixel(x, y, colours.back);
    } else {
        putPixel(x, y, colours.fore != KeyColour ? colours.fore : pixel);
    }
}

}  // namespace

void drawImage(uint16_t x, uint16_t y, ColourPair colours, uint16_t slot) {
    if (slot >= ImageSlotCount) return;
    const ImageEntry& entry = display.images.store.directory[slot];
    if (entry.width == 0 || entry.height == 0) return;
    // 1-bit images are stored 16 pixels wide, two bytes a row.
    const bool fourBit = entry.depth == 4;
    const uint32_t rowBytes = fourBit ? entry.width / 2u : OneBitRowBytes;
    // Only whole stored bytes are drawn: a 1-bit entry 12 pixels wide gives 8 columns, and a 4-bit
    // one of odd width loses its last column.
    const uint32_t columns =
        fourBit ? rowBytes * 2 : (entry.width >= 16 ? 16u : entry.width / 8u * 8u);
    // An entry that would reach past the store draws nothing.
    if (entry.dataOffset + rowBytes * entry.height > ImageStoreSize) return;

    const uint8_t* data = storeBytes() + entry.dataOffset;
    // Rows are stored bottom first, so drawing climbs: with y 10 and height 16, the first stored
    // row lands on 26 and the last on 11.
    uint16_t row = static_cast<uint16_t>(y + entry.height);
    for (uint32_t stored = 0; stored < entry.height; ++stored, --row) {
        const uint8_t* bytes = data + stored * rowBytes;
        for (uint32_t column = 0; column < columns; ++column) {
            uint16_t px = static_cast<uint16_t>(x + column);
            if (fourBit) {
                uint8_t byte = bytes[column / 2];
                putColour(px, row, column % 2 == 0 ? byte >> 4 : byte & 0x0F, colours);
            } else {
                // The highest bit is the leftmost pixel. Both colours are painted as given, so
                // colour 4 is not transparent here.
                bool set = (bytes[column / 8] >> (7 - column % 8)) & 1;
                putPixel(px, row, set ? colours.fore : colours.back);
            }
        }
    }
}

void drawText(uint16_t x, uint16_t y, ColourPair colours, const char* text) {
    uint16_t pen = x;
    for (const char* c = text; *c != 0; ++c) {
        // Unsigned, so that codes from 128 cannot turn negative and pass the glyph test below.
        uint8_t code = static_cast<uint8_t>(*c);
        // Codes from 128 have no glyph; they only move the pen.
        if (code <= GlyphCount)
            drawImage(pen, y, colours, static_cast<uint16_t>(SlotGlyphBase + code));
        pen = static_cast<uint16_t>(pen + GlyphAdvance[code]);
        // Compared as signed, so a pen that wrapped below 0 counts as left of the screen and the
        // text goes on.
        if (static_cast<int16_t>(pen) >= static_cast<int16_t>(ScreenWidth)) return;
    }
}

void drawStrip(uint16_t x, uint16_t y, uint16_t dx, uint16_t dy, uint16_t count,
               uint16_t firstSlot) {
    if (count == 0) return;
    uint16_t px = static_cast<uint16_t>(x - 5);
    uint16_t py = static_cast<uint16_t>(y - 5);
    drawImage(px, py, StripColours, firstSlot);
    for (uint16_t i = 0; i < count; ++i) {
        px = static_cast<uint16_t>(px + dx);
        py = static_cast<uint16_t>(py + dy);
        drawImage(px, py, StripColours, static_cast<uint16_t>(firstSlot + 1));
    }
    // The position is not advanced again: with x 100, dx 8 and count 3, the first piece is at 95,
    // the middles at 103, 111 and 119, and the last at 119 too.
    drawImage(px, py, StripColours, static_cast<uint16_t>(firstSlot + 2));
}

// Fills the buffer from its end, so sign and unit are written before the digits: -1234567 gives
// "1.234.567-". The longest result, 19 digits with 6 points, unit and sign, takes 27 of the 31
// bytes before the end zero.
const char* formatNumber(int64_t value, char unit) {
    char* const end = display.drawState.numberText + sizeof display.drawState.numberText - 1;
    // The magnitude as unsigned, so that the most negative value has one too.
    uint64_t magnitude =
        value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* text = end;
    *text = '\0';
    if (value < 0) *--text = '-';
    if (unit != 0) *--text = unit;
    // The first pass always runs, so that 0 yields "0".
    for (int digit = 1; digit == 1 || magnitude != 0; ++digit) {
        if (digit > 1 && digit % 3 == 1) *--text = '.';
        *--text = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return text;
}

uint16_t textExtent(const char* text) {
    // Without this return the loop would read past the end zero of an empty text.
    if (*text == 0) return 0;
    uint16_t pen = 0;
    for (; text[1] != 0; ++text)
        pen = static_cast<uint16_t>(pen + GlyphAdvance[static_cast<uint8_t>(*text)]);
    return static_cast<uint16_t>(pen + GlyphCellWidth);
}

// For 1234567 the full text covers 74 pixels and "1.234K" covers 53, so width 60 gives the latter
// and width 50 gives "1M". Division drops the remainder without rounding.
const char* figureText(int64_t value, uint16_t width) {
    const char* text = formatNumber(value);
    if (textExtent(text) > width) text = formatNumber(value / 1000, 'K');
    if (textExtent(text) > width) text = formatNumber(value / 1000000, 'M');
    return text;
}

namespace {

void drawInBox(uint16_t x, uint16_t y, ColourPair colours, uint16_t count, const char* text) {
    platform::hidePointer();
    // The box goes first, since its pieces would otherwise cover the text.
    drawStrip(x, y, 8, 0, count, SlotTextBox);
    drawText(x, y, colours, text);
    platform::showPointer();
}

}  // namespace

void drawNumber(uint16_t x, uint16_t y, ColourPair colours, uint16_t count, int64_t value) {
    drawInBox(x, y, colours, count, formatNumber(value));
}

void drawFigure(uint16_t x, uint16_t y, ColourPair colours, uint16_t count, int64_t value,
                uint16_t width) {
    drawInBox(x, y, colours, count, figureText(value, width));
}

void formatDigits(char* buffer, uint16_t value, uint16_t count) {
    // The index is signed so that it can pass 0 and end the loop; a count of 0 writes nothing.
    for (int i = count - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    }
}

}  // namespace tavlo
