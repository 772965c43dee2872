/*
 * Holds the single display record and returns each part of it to its starting state.
 */
#include "ui/display.h"

namespace tavlo {

Display display;

void resetDisplay() {
    display.screen = Screen{};
    resetImages();
    resetPictureFolder();
    display.drawState = DrawState{};
    display.boardView = BoardView{};
    resetButtons();
    resetClockView();
}

}  // namespace tavlo
