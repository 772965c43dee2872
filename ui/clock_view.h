// The clock (time of day in a text box) and the one-character thinking indicator on the panel.
// The engine's progress hooks drive both during long searches.
#pragma once

#include <cstdint>

#include "ui/draw.h"

namespace tavlo {

struct ClockView {
    char timeText[9];     // "hh:mm:ss"; only the six digits are ever rewritten
    char spinnerText[2];  // indicator character code (0-15 between refreshes), then zero
};

// Back to the program's start: "00:00:00", indicator code 0.
void resetClockView();
// At the start of every engine call: the next refresh shows frame 1.
void resetSpinner();
// Advances and draws the indicator, then the clock. Called at the engine's progress trigger; the
// game decides when the screen is shown.
void showProgress();
// Reads the time of day and draws it at (412, 384) in TextColours.
void showClock();
// Writes the time into timeText and draws the clock box and the text at (x, y).
void drawTime(uint16_t x, uint16_t y, ColourPair colours, uint16_t hours, uint16_t minutes,
              uint16_t seconds);

}  // namespace tavlo
