// The browser's side of the web platform (web_library.js), as the C++ side calls it. The calls
// marked "yields" let the browser run (draw the page, deliver events, store files) before they
// return: the build names them as asynchronous imports.
#pragma once

#include <cstdint>

extern "C" {

// Paints the canvas from 640 x 480 RGBA pixels.
void tavlo_web_paint(const uint8_t* rgba);
// Takes the oldest input event into `event` (kind, then three values); answers its kind, 0 when
// none is waiting.
int32_t tavlo_web_next_event(int32_t* event);
// Yields until an input event arrives or `milliseconds` pass.
void tavlo_web_wait(int32_t milliseconds);
// Yields to the browser for one turn of its event loop.
void tavlo_web_yield();
// Shows or hides the browser's pointer over the canvas.
void tavlo_web_show_pointer(int32_t visible);
// Queues `seconds` of a square wave at `hz` (silence at 0) after what is queued already.
void tavlo_web_queue_tone(double hz, double seconds);
// Yields until at most the last tenth of a second of what is queued is left to play.
void tavlo_web_wait_until_played();
}

namespace tavlo::platform::web {

// The kinds of input event, with their three values.
enum EventKind : int32_t {
    NoEvent = 0,
    KeyEvent = 1,        // character code
    PointerMoved = 2,    // x, y
    ButtonPressed = 3,   // button bit, x, y
    ButtonReleased = 4,  // button bit, x, y
};

}  // namespace tavlo::platform::web
