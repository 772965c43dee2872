// The display's one record: the screen memory, the image store, the drawing state, the board
// view, the buttons and the clock view. Each part of ui/ keeps its state here, behind its own
// operations.
#pragma once

#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/screen.h"

namespace tavlo {

struct Display {
    Screen screen;
    Images images;
    PictureFolder pictureFolder;
    DrawState drawState;
    BoardView boardView;  // its orientation is kept across games
    ButtonRow buttonRow;
    ClockView clockView;
};
extern Display display;

// The record as the program starts: an empty screen and store, the pictures in the current
// directory, the buttons raised, the clock
// at "00:00:00".
void resetDisplay();

}  // namespace tavlo
