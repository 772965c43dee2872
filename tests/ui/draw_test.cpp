#include "ui/draw.h"

#include <string>

#include "platform/headless/headless.h"
#include "tests/ui/ui_fixture.h"
#include "ui/display.h"
#include "ui/image_store.h"

namespace tavlo::test {
namespace {

namespace headless = platform::headless;

using DrawTest = DisplayTest;

// A 4 x 2 image: top row colours 4 2 4 9, bottom row 1 4 4 15.
void putSmallImage(uint16_t slot) {
    display.images.fillPosition = DirectorySize;
    display.images.store.directory[slot] = ImageEntry{4, 2, 4, 0, DirectorySize};
    uint8_t* data = storeBytes() + DirectorySize;
    data[0] = 0x14;  // bottom row first
    data[1] = 0x4F;
    data[2] = 0x42;
    data[3] = 0x49;
}

TEST_F(DrawTest, ImageCoversRowsBelowItsPositionBottomRowFirst) {
    putSolidImage(22, 48, 48, 2);
    fillScreen(9);
    drawImage(16, 48, OwnColours, 22);
    EXPECT_TRUE(allPixels(16, 49, 63, 96, 2));
    EXPECT_TRUE(allPixels(16, 48, 63, 48, 9));  // row y itself is not drawn
    EXPECT_TRUE(allPixels(64, 49, 64, 96, 9));
    EXPECT_TRUE(allPixels(16, 97, 63, 97, 9));

    putSmallImage(40);
    drawImage(100, 100, OwnColours, 40);
    EXPECT_EQ(pixel(100, 102), 1);  // first stored row at y + height
    EXPECT_EQ(pixel(103, 102), 15);
    EXPECT_EQ(pixel(101, 101), 2);
}

TEST_F(DrawTest, ColourPairRulesForFourBitImages) {
    putSmallImage(40);
    struct Case {
        ColourPair colours;
        uint8_t top[4];
        uint8_t bottom[4];
    };
    const Case cases[] = {
        {{4, 4}, {9, 2, 9, 9}, {1, 9, 9, 15}},  // own colours, key left as it was
        {{4, 0}, {0, 2, 0, 9}, {1, 0, 0, 15}},  // key drawn black
        {{0, 7}, {7, 0, 7, 0}, {0, 7, 7, 0}},   // recoloured: text colours
        {{12, 4}, {9, 12, 9, 12}, {12, 9, 9, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours.value());
        fillScreen(9);
        drawImage(10, 10, c.colours, 40);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixel(10 + x, 11), c.top[x]) << x;
            EXPECT_EQ(pixel(10 + x, 12), c.bottom[x]) << x;
        }
    }
}

TEST_F(DrawTest, OneBitImagesAreOpaque) {
    putOneBitImage(50, 2, [](int y) { return static_cast<uint16_t>(y == 0 ? 0x8001 : 0x4000); });
    fillScreen(9);
    drawImage(0, 0, StandardTextColours, 50);
    EXPECT_EQ(pixel(0, 1), 0);
    EXPECT_EQ(pixel(15, 1), 0);
    EXPECT_TRUE(allPixels(1, 1, 14, 1, 7));
    EXPECT_EQ(pixel(1, 2), 0);
    EXPECT_EQ(pixel(0, 2), 7);
    EXPECT_EQ(pixel(16, 1), 9);
}

TEST_F(DrawTest, EmptySlotsAndSlotsPastTheDirectoryDrawNothing) {
    fillScreen(9);
    drawImage(0, 0, OwnColours, 2);
    drawImage(0, 0, {0, 7}, ImageSlotCount);
    EXPECT_TRUE(allPixels(0, 0, 639, 479, 9));
}

TEST_F(DrawTest, ImagesHangOverTheEdges) {
    putSolidImage(22, 8, 8, 2);
    fillScreen(9);
    drawImage(636, 476, OwnColours, 22);
    drawImage(static_cast<uint16_t>(-4), static_cast<uint16_t>(-4), OwnColours, 22);
    EXPECT_TRUE(allPixels(636, 477, 639, 479, 2));
    EXPECT_TRUE(allPixels(0, 0, 3, 4, 2));
    EXPECT_EQ(pixel(4, 0), 9);
}

// Glyph n: a 1-bit 16 x 4 image whose top row holds n in both bytes.
uint16_t pattern(uint8_t n) { return static_cast<uint16_t>(n << 8 | n); }
void putGlyphs() {
    for (uint16_t n = 1; n <= GlyphCount; ++n) {
        putOneBitImage(SlotGlyphBase + n, 4,
                       [n](int y) { return y == 0 ? pattern(static_cast<uint8_t>(n)) : 0; });
    }
}

// The top row's `width` leftmost bits of the glyph drawn at (x, y) in text colours.
uint16_t bitsAt(int x, int y, int width = 16) {
    uint16_t bits = 0;
    for (int i = 0; i < width; ++i)
        bits = static_cast<uint16_t>(bits << 1 | (pixel(x + i, y + 1) == 0));
    return bits;
}
uint16_t leading(uint8_t n, int width) { return static_cast<uint16_t>(pattern(n) >> (16 - width)); }

TEST_F(DrawTest, TextAdvancesByGlyphWidth) {
    putGlyphs();
    fillScreen(9);
    drawText(100, 200, StandardTextColours, "Mi a");
    // Each glyph shows up to the next pen position; the last one stays whole.
    EXPECT_EQ(bitsAt(100, 200, 12), leading('M', 12));
    EXPECT_EQ(bitsAt(112, 200, 6), leading('i', 6));
    EXPECT_EQ(bitsAt(118, 200, 4), leading(' ', 4));
    EXPECT_EQ(bitsAt(122, 200), pattern('a'));
    EXPECT_EQ(pixel(138, 201), 9);
    EXPECT_EQ(GlyphAdvance['@'], 12);
    EXPECT_EQ(GlyphAdvance['|'], 5);
    EXPECT_EQ(GlyphAdvance['I'], 8);
    EXPECT_EQ(GlyphAdvance['R'], 11);
    EXPECT_EQ(GlyphAdvance['u'], 9);
    EXPECT_EQ(GlyphAdvance[200], 8);

    fillScreen(9);
    drawText(100, 200, StandardTextColours, "");
    EXPECT_TRUE(allPixels(0, 0, 639, 479, 9));
}

TEST_F(DrawTest, TextStopsOnceThePenReaches640) {
    putGlyphs();
    fillScreen(9);
    // Without the stop the pen would wrap past 65 535 and carry on from the left edge.
    std::string longText(6000, 'M');
    drawText(630, 10, StandardTextColours, longText.c_str());
    EXPECT_TRUE(allPixels(0, 0, 629, 479, 9));
    EXPECT_EQ(bitsAt(630, 10, 10), leading('M', 10));  // the one glyph, clipped at 640

    // A pen left of the screen is a negative number and goes on.
    fillScreen(9);
    drawText(static_cast<uint16_t>(-20), 10, StandardTextColours, "AAB");
    EXPECT_EQ(bitsAt(0, 10), pattern('B'));
}

TEST_F(DrawTest, StripsDrawFirstMiddlesAndLastOverTheLastMiddle) {
    putSolidImage(SlotTextBox, 8, 8, 2, 1);
    putSolidImage(SlotTextBox + 1, 8, 8, 10);
    putSolidImage(SlotTextBox + 2, 4, 4, 14);
    fillScreen(9);
    drawStrip(100, 100, 8, 0, 0, SlotTextBox);
    EXPECT_TRUE(allPixels(0, 0, 639, 479, 9));

    drawStrip(100, 100, 8, 0, 1, SlotTextBox);
    EXPECT_TRUE(allPixels(96, 97, 101, 102, 2));   // first piece at (95, 95)
    EXPECT_EQ(pixel(95, 96), 0);                   // its key border drawn black
    EXPECT_TRUE(allPixels(103, 96, 106, 99, 14));  // last piece over the middle at (103, 95)
    EXPECT_TRUE(allPixels(107, 96, 110, 103, 10));
    EXPECT_EQ(pixel(111, 96), 9);

    fillScreen(9);
    drawStrip(8, 8, 0, 8, 3, SlotTextBox);
    EXPECT_TRUE(allPixels(3, 12, 10, 27, 10));
    EXPECT_TRUE(allPixels(7, 28, 10, 35, 10));
    EXPECT_TRUE(allPixels(3, 28, 6, 31, 14));
}

TEST_F(DrawTest, NumberTexts) {
    struct Case {
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {1234567, "1.234.567"},
        {-5, "5-"},
        {-1234, "1.234-"},
        {2147483647, "2.147.483.647"},
        {-2147483647, "2.147.483.647-"},
        {INT32_MIN, "2.147.483.648-"},
        {4294967295, "4.294.967.295"},
    };
    for (const Case& c : cases) EXPECT_STREQ(formatNumber(c.value), c.text) << c.value;
    EXPECT_STREQ(formatNumber(-1234, 'K'), "1.234K-");
}

// The panel's boxes: the generated figure (91 pixels before the tried box), the tried figure and
// the move's value (82 pixels each). A text covers its last glyph's whole 16-pixel cell.
TEST_F(DrawTest, AFigureTooWideForItsBoxIsShownInThousandsOrMillions) {
    struct Case {
        int64_t value;
        uint16_t width;
        const char* text;
    };
    const Case cases[] = {
        {121465073, 91, "121.465.073"}, {1234567890, 91, "1.234.567K"},
        {4294967295, 91, "4.294.967K"}, {4294967295, 82, "4.294.967K"},
        {98765432, 82, "98.765.432"},   {338862151, 82, "338.862K"},
        {987654321098, 82, "987.654M"}, {-32768, 82, "32.768-"},
    };
    for (const Case& c : cases) {
        const char* text = figureText(c.value, c.width);
        EXPECT_STREQ(text, c.text) << c.value;
        EXPECT_LE(textExtent(text), c.width) << c.value;
    }
    EXPECT_EQ(boxTextWidth(10), 82);
}

TEST_F(DrawTest, NumberIsDrawnInItsBoxWithThePointerHidden) {
    putGlyphs();
    putSolidImage(SlotTextBox, 8, 8, 2);
    putSolidImage(SlotTextBox + 1, 8, 8, 2);
    putSolidImage(SlotTextBox + 2, 8, 8, 2);
    fillScreen(9);
    const int32_t pointer = headless::pointerCounter();
    drawNumber(412, 336, StandardTextColours, 10, -5);
    EXPECT_EQ(headless::pointerCounter(), pointer);
    EXPECT_EQ(pixel(407, 332), 2);
    EXPECT_EQ(bitsAt(412, 336, 8), leading('5', 8));
    EXPECT_EQ(bitsAt(420, 336), pattern('-'));
}

TEST_F(DrawTest, FormatDigitsWritesExactlyCountDigits) {
    struct Case {
        uint16_t value;
        uint16_t count;
        const char* digits;
    };
    const Case cases[] = {
        {7, 3, "007"}, {1234, 3, "234"}, {65535, 2, "35"}, {0, 2, "00"}, {65535, 5, "65535"}};
    for (const Case& c : cases) {
        char buffer[8] = "xxxxxxx";
        formatDigits(buffer, c.value, c.count);
        EXPECT_EQ(std::string(buffer, c.count), c.digits);
        EXPECT_EQ(buffer[c.count], 'x');
    }
}

}  // namespace
}  // namespace tavlo::test
