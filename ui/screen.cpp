/*
 * Drawing writes colour indices into display.screen, the buffer enterGraphics hands to the
 * platform, so no function here copies pixels onward.
 */
#include "ui/screen.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/display.h"

namespace tavlo {

// The platform receives a bare pointer without dimensions, so both sides must agree on them.
static_assert(ScreenWidth == platform::ScreenWidth && ScreenHeight == platform::ScreenHeight);

void enterGraphics() {
    // Entering the graphics mode clears the display to colour 0.
    std::memset(display.screen.pixels, 0, sizeof display.screen.pixels);
    platform::enterGraphicsMode(&display.screen.pixels[0][0]);
}

void leaveGraphics() { platform::leaveGraphicsMode(); }

void putPixel(uint16_t x, uint16_t y, uint8_t colour) {
    // A negative coordinate wraps when converted, -1 to 65535, and is dropped too.
    if (x >= ScreenWidth || y >= ScreenHeight) return;
    display.screen.pixels[y][x] = colour & 0x0F;
}

uint8_t screenPixel(uint16_t x, uint16_t y) {
    if (x >= ScreenWidth || y >= ScreenHeight) return 0;
    return display.screen.pixels[y][x];
}

void clearScreen(uint8_t base, uint8_t pattern) {
    const uint8_t even = base & 0x0F;
    const uint8_t odd = pattern & 0x0F;
    for (uint16_t y = 0; y < ScreenHeight; ++y) {
        for (uint16_t x = 0; x < ScreenWidth; ++x) {
            // (1, 0) and (0, 1) sum to 1 and take odd; (1, 1) takes even.
            display.screen.pixels[y][x] = ((x + y) & 1) ? odd : even;
        }
    }
}

}  // namespace tavlo
