/*
 * Draws through the screen functions and checks the result both in the display's pixel array and
 * through the headless platform, which is handed that same array. Each test starts from a platform
 * reset followed by entering graphics mode. Array indices are row first, [y][x], while putPixel
 * takes x first.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "ui/display.h"

namespace tavlo {
namespace {

namespace headless = platform::headless;

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset must come first: done after enterGraphics, it would leave graphics mode again
        // and clear the enter count.
        headless::reset();
        enterGraphics();
    }
};

TEST_F(ScreenTest, EnterHandsTheClearedScreenToThePlatform) {
    // A leftover pixel, so that the zero seen after entering again proves the screen was cleared.
    display.screen.pixels[5][5] = 7;
    enterGraphics();
    EXPECT_EQ(headless::screenPixels(), &display.screen.pixels[0][0]);
    EXPECT_TRUE(headless::inGraphicsMode());
    EXPECT_EQ(display.screen.pixels[5][5], 0);
    leaveGraphics();
    EXPECT_FALSE(headless::inGraphicsMode());
    // One entry from the fixture and one from this test.
    EXPECT_EQ(headless::graphicsEnterCount(), 2u);
    EXPECT_EQ(headless::graphicsLeaveCount(), 1u);
}

TEST_F(ScreenTest, PixelsOffTheScreenAreDropped) {
    clearScreen(1, 1);
    putPixel(0, 0, 2);
    putPixel(639, 0, 3);
    putPixel(0, 479, 5);
    putPixel(639, 479, 6);
    // With 640 pixels to a row, an unchecked write at x = 640, y = 0 would land on x = 0 of row 1.
    putPixel(640, 0, 9);
    putPixel(0, 480, 9);
    putPixel(0xFFFF, 0, 9);
    putPixel(0, 0xFFFF, 9);
    putPixel(640, 480, 9);
    EXPECT_EQ(headless::pixelAt(0, 0), 2);
    EXPECT_EQ(headless::pixelAt(639, 0), 3);
    EXPECT_EQ(headless::pixelAt(0, 479), 5);
    EXPECT_EQ(headless::pixelAt(639, 479), 6);
    // The background is 1 and no colour written here is 1, so every pixel that was changed is
    // counted.
    int changed = 0;
    for (auto& row : display.screen.pixels)
        for (uint8_t p : row) changed += p != 1;
    EXPECT_EQ(changed, 4);  // only the four corners, nothing wrapped onto another row
}

TEST_F(ScreenTest, OnlyTheLowFourBitsOfTheColourCount) {
    // 0x13 & 0x0F = 3, and 0xFF & 0x0F = 15.
    putPixel(10, 10, 0x13);
    putPixel(11, 10, 0xFF);
    EXPECT_EQ(display.screen.pixels[10][10], 3);
    EXPECT_EQ(display.screen.pixels[10][11], 15);
}

TEST_F(ScreenTest, ClearDrawsTheCheckerWhateverWasThere) {
    putPixel(0, 0, 5);
    putPixel(1, 0, 5);
    putPixel(300, 201, 12);
    clearScreen(8, 3);
    EXPECT_EQ(display.screen.pixels[0][0], 8);
    EXPECT_EQ(display.screen.pixels[1][1], 8);
    EXPECT_EQ(display.screen.pixels[0][1], 3);
    EXPECT_EQ(display.screen.pixels[1][0], 3);
    // An even x + y takes the first colour and an odd one the second, so (1, 1) is 8 and (1, 0) is
    // 3.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            ASSERT_EQ(display.screen.pixels[y][x], (x + y) % 2 ? 3 : 8) << x << "," << y;
}

}  // namespace
}  // namespace tavlo
