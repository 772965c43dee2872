/*
 * Mouse calls pass straight through to the platform; the state kept here is the square size, which
 * initMouse stores in mouseSetup.
 */
#include "ui/mouse.h"

#include "ui/board_view.h"

namespace tavlo {

MouseSetup mouseSetup;

bool resetMouse() { return platform::resetMouse(); }

void showPointer() { platform::showPointer(); }

void hidePointer() { platform::hidePointer(); }

MouseState readMouse() {
    // No button down unless the driver reports one.
    MouseState state{};
    state = platform::readMouse();
    return state;
}

uint16_t readReleases() { return platform::readReleases(); }

void setPointerPosition(uint16_t x, uint16_t y) { platform::setPointerPosition(x, y); }

void setTextPointer() { platform::setTextPointer(0xFFFF, 0x7700); }

void initMouse() {
    // The answer is not used, so the set-up below runs with or without a driver.
    resetMouse();
    mouseSetup.squareSize = SquareSize;
    setPointerPosition(BoardLeft, BoardTop);
}

}  // namespace tavlo
