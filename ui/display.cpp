#include "ui/display.h"

namespace tavlo {

Display display;

void resetDisplay() {
    display.screen = Screen{};
    resetImages();
    display.drawState = DrawState{};
    display.boardView = BoardView{};
    resetButtons();
    resetClockView();
}

}  // namespace tavlo
