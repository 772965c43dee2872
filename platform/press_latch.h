// The mouse driver's memory of presses, the same in every implementation: a button pressed since
// the last readMouse is reported down by the next one, once, at the place of its press, even when
// its release came before that read (a quick click). A left press whose release readReleases has
// already counted is over, and is not reported.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tavlo::platform {

struct PressLatch {
    MouseState press{0, 0, 0};

    // `button` went down with the pointer at `mouse`.
    void pressed(const MouseState& mouse, uint16_t button) {
        if (press.buttons == 0) {
            press.x = mouse.x;
            press.y = mouse.y;
        }
        press.buttons |= button;
    }
    // What readMouse reports, with `mouse` the buttons down and the pointer now.
    MouseState read(const MouseState& mouse) {
        if (press.buttons == 0) return mouse;
        MouseState reported = press;
        reported.buttons |= mouse.buttons;
        press.buttons = 0;
        return reported;
    }
    // readReleases has counted the releases up to now.
    void releasesCounted(const MouseState& mouse) {
        if ((mouse.buttons & 1) == 0) press.buttons &= static_cast<uint16_t>(~1u);
    }
    void clear() { press.buttons = 0; }
};

}  // namespace tavlo::platform
