// The program's 640 x 480 screen of 16 colours. Pixels are kept one colour index (0-15) per
// byte; the platform shows this memory whenever it presents. Every picture reaches the screen
// through putPixel, which drops pixels off the screen: the only clipping of the display.
#pragma once

#include <cstdint>

namespace tavlo {

constexpr uint16_t ScreenWidth = 640;
constexpr uint16_t ScreenHeight = 480;

struct Screen {
    uint8_t pixels[ScreenHeight][ScreenWidth];
};

// Switches to the graphics screen (cleared to colour 0) and hands the screen memory to the
// platform. Called once each time a game is started.
void enterGraphics();
// Gives the display back to the mode it was in before enterGraphics.
void leaveGraphics();

// Sets the pixel (x, y) to the low 4 bits of colour; nothing happens when x >= 640 or y >= 480.
void putPixel(uint16_t x, uint16_t y, uint8_t colour);

// The colour index at (x, y); 0 off the screen.
uint8_t screenPixel(uint16_t x, uint16_t y);
// Fills the screen with a checker: `pattern` where x + y is odd, `base` where it is even.
void clearScreen(uint8_t base, uint8_t pattern);

}  // namespace tavlo
