/*
 * Draws the clock and the one-character progress indicator from texts kept in the shared display
 * record. Each progress step draws the indicator, then reads the time and redraws the clock. The
 * record must be reset first, because the colons and end zero of the time text are written only by
 * that reset.
 */
#include "ui/clock_view.h"

#include "platform/platform.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"

namespace tavlo {

void resetClockView() { display.clockView = ClockView{"00:00:00", {0, 0}}; }

void resetSpinner() { display.clockView.spinnerText[0] = 0; }

void showProgress() {
    // Advanced before drawing and reduced after, so the frames run 1, 2, ..., 16, 1, ...
    char& code = display.clockView.spinnerText[0];
    // A zero code would end the text before anything is drawn, so the draw must see 1 to 16.
    code = static_cast<char>(code + 1);
    platform::hidePointer();
    drawText(SpinnerX, SpinnerY, textColours(), display.clockView.spinnerText);
    platform::showPointer();
    code = static_cast<char>(code & 15);
    showClock();
}

void showClock() {
    platform::TimeOfDay now = platform::readTime();
    drawTime(ClockX, ClockY, textColours(), now.hours, now.minutes, now.seconds);
}

void drawTime(uint16_t x, uint16_t y, ColourPair colours, uint16_t hours, uint16_t minutes,
              uint16_t seconds) {
    // Offsets 0, 3 and 6 step over the colons at 2 and 5.
    formatDigits(display.clockView.timeText + 0, hours, 2);
    formatDigits(display.clockView.timeText + 3, minutes, 2);
    formatDigits(display.clockView.timeText + 6, seconds, 2);
    platform::hidePointer();
    drawStrip(x, y, 8, 0, ClockBoxPieces, SlotTextBox);
    drawText(x, y, colours, display.clockView.timeText);
    platform::showPointer();
}

}  // namespace tavlo
