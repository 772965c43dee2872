#include "ui/screen.h"

#include <cstring>

#include "platform/platform.h"

namespace tavlo {

static_assert(ScreenWidth == platform::ScreenWidth && ScreenHeight == platform::ScreenHeight);

Screen screen;

void enterGraphics() {
    // Entering the graphics mode clears the display to colour 0.
    std::memset(screen.pixels, 0, sizeof screen.pixels);
    screen.inGraphics = true;
    platform::enterGraphicsMode(&screen.pixels[0][0]);
}

void leaveGraphics() {
    screen.inGraphics = false;
    platform::leaveGraphicsMode();
}

// Pixels are plain bytes in memory, so a drawing run needs no set-up; the pair stays so that
// every run is marked where it begins and ends.
void beginPixelWrites() {}
void endPixelWrites() {}

void putPixel(uint16_t x, uint16_t y, uint8_t colour) {
    if (x >= ScreenWidth || y >= ScreenHeight) return;
    screen.pixels[y][x] = colour & 0x0F;
}

void clearScreen(uint8_t base, uint8_t pattern) {
    beginPixelWrites();
    const uint8_t even = base & 0x0F;
    const uint8_t odd = pattern & 0x0F;
    for (uint16_t y = 0; y < ScreenHeight; ++y) {
        for (uint16_t x = 0; x < ScreenWidth; ++x) {
            screen.pixels[y][x] = ((x + y) & 1) ? odd : even;
        }
    }
    endPixelWrites();
}

}  // namespace tavlo
