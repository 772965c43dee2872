#include "ui/clock_view.h"

#include "engine/search.h"
#include "platform/platform.h"
#include "ui/image_store.h"
#include "ui/mouse.h"

namespace tavlo {

ClockView clockView = {"00:00:00", {0, 0}};

void resetClockView() { clockView = ClockView{"00:00:00", {0, 0}}; }

void resetSpinner() { clockView.spinnerText[0] = 0; }

void showProgress() {
    // Advanced before drawing and reduced after, so the frames run 1, 2, ..., 16, 1, ...
    char& code = clockView.spinnerText[0];
    code = static_cast<char>(code + 1);
    hidePointer();
    drawText(SpinnerX, SpinnerY, drawState.TextColours, clockView.spinnerText);
    showPointer();
    code = static_cast<char>(code & 15);
    showClock();
    platform::presentScreen();
}

void showClock() {
    platform::TimeOfDay now = platform::readTime();
    drawTime(ClockX, ClockY, drawState.TextColours, now.hours, now.minutes, now.seconds);
}

void drawTime(uint16_t x, uint16_t y, ColourPair colours, uint16_t hours, uint16_t minutes,
              uint16_t seconds) {
    formatDigits(clockView.timeText + 0, hours, 2);
    formatDigits(clockView.timeText + 3, minutes, 2);
    formatDigits(clockView.timeText + 6, seconds, 2);
    hidePointer();
    drawStrip(x, y, 8, 0, 10, SlotTextBox);
    drawText(x, y, colours, clockView.timeText);
    showPointer();
}

void installClockHooks() { installProgressHooks({resetSpinner, showProgress}); }

}  // namespace tavlo
