// The clock (time of day in a text box) and the one-character thinking indicator on the panel.
// The engine's progress hooks drive both during long searches.
#pragma once

#include <cstdint>

#include "ui/draw.h"

namespace tavlo {

struct ClockView {
    char timeText[9];      // "hh:mm:ss"; only the six digits are ever rewritten
    char spinnerText[2];   // indicator character code (0-15 between refreshes), then zero
    uint32_t lastPresent;  // platform::milliseconds() when a refresh last presented the screen
};

// Refreshes present the screen at most this often, in milliseconds: drawing is cheap,
// presenting is not (a window without a graphics card spends some 8 ms on each), and ten
// frames a second show the indicator turning and the clock running.
constexpr uint32_t PresentInterval = 100;

// Back to the program's start: "00:00:00", indicator code 0.
void resetClockView();
// At the start of every engine call: the next refresh shows frame 1.
void resetSpinner();
// Advances and draws the indicator, then the clock, and presents the screen when PresentInterval
// has passed since the last refresh that did. Called at the engine's progress trigger.
void showProgress();
// Reads the time of day and draws it at (412, 384) in TextColours.
void showClock();
// Writes the time into timeText and draws the clock box and the text at (x, y).
void drawTime(uint16_t x, uint16_t y, ColourPair colours, uint16_t hours, uint16_t minutes,
              uint16_t seconds);

}  // namespace tavlo
