// The program's side of the mouse driver: reset, pointer visibility (nesting hide/show),
// position and buttons, left-button releases, and the set-up at each game start.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tavlo {

using MouseState = platform::MouseState;

struct MouseSetup {
    uint16_t squareSize;  // pixels per board square for mapping a click to a square
};
extern MouseSetup mouseSetup;

// Answers whether a driver is present.
bool resetMouse();
void showPointer();
void hidePointer();
// Button mask (0 when the driver does not answer) and pointer position.
MouseState readMouse();
// Releases of the left button since the previous call.
uint16_t readReleases();
void setPointerPosition(uint16_t x, uint16_t y);
// The pointer of the text modes: screen mask 0xFFFF, pointer mask 0x7700.
void setTextPointer();
// Reset, square size 48, pointer to the board's top-left corner (16, 48).
void initMouse();

}  // namespace tavlo
