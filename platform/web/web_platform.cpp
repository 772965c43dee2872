// The platform in a browser page: the 640 x 480 screen painted into a canvas through the default
// 16-colour palette, the keyboard as a queue of character codes and the mouse in screen pixels,
// both from the page's events. Every wait for input gives the browser its turn.
#include <cstring>

#include "platform/event_input.h"
#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace tavlo::platform {

namespace {

// How long a poll with nothing to do waits for an event, so that an idle page sleeps.
constexpr int32_t IdleWaitMilliseconds = 5;

// The palette as the canvas's RGBA bytes.
struct RgbaPalette {
    uint8_t colours[16][4];
};
constexpr RgbaPalette Palette = [] {
    RgbaPalette palette{};
    for (int i = 0; i < 16; ++i) {
        palette.colours[i][0] = VgaPalette[i].r;
        palette.colours[i][1] = VgaPalette[i].g;
        palette.colours[i][2] = VgaPalette[i].b;
        palette.colours[i][3] = 255;
    }
    return palette;
}();

struct WebState {
    const uint8_t* pixels = nullptr;  // the program's screen
    bool shown = false;
    uint8_t lastShown[ScreenHeight * ScreenWidth];
    bool redraw = true;  // the canvas needs the screen again whatever changed
    uint8_t rgba[ScreenHeight * ScreenWidth * 4];

    EventInput input;
};

WebState state;

// Handles every pending event; answers how many there were.
int handleEvents() {
    int handled = 0;
    int32_t e[4];
    while (tavlo_web_next_event(e) != web::NoEvent) {
        ++handled;
        switch (e[0]) {
            case web::KeyEvent: state.input.queueKey(static_cast<uint8_t>(e[1])); break;
            case web::PointerMoved: state.input.movePointer(e[1], e[2]); break;
            case web::ButtonPressed:
                state.input.buttonDown(static_cast<uint16_t>(e[1]), e[2], e[3]);
                break;
            case web::ButtonReleased:
                state.input.buttonUp(static_cast<uint16_t>(e[1]), e[2], e[3]);
                break;
            default: break;
        }
    }
    return handled;
}

void showFrame() {
    if (!state.shown || state.pixels == nullptr) return;
    constexpr size_t Size = sizeof state.lastShown;
    if (!state.redraw && std::memcmp(state.lastShown, state.pixels, Size) == 0) return;
    std::memcpy(state.lastShown, state.pixels, Size);
    state.redraw = false;
    for (size_t i = 0; i < Size; ++i)
        std::memcpy(&state.rgba[4 * i], Palette.colours[state.lastShown[i] & 0x0F], 4);
    tavlo_web_paint(state.rgba);
}

}  // namespace

// One poll of the input: handle events; when nothing happened, give the browser its turn until an
// event comes or a few milliseconds pass. The canvas keeps what was last presented.
void pollEvents() {
    const int handled = handleEvents();
    if (handled == 0 && state.input.keyCount == 0) {
        tavlo_web_wait(IdleWaitMilliseconds);
        handleEvents();
    }
}

void takeEvents() { handleEvents(); }

void applyPointerVisibility() {
    tavlo_web_show_pointer(state.shown && state.input.pointerVisible());
}

// --- Video ---------------------------------------------------------------------------------

void enterGraphicsMode(const uint8_t* pixels) {
    state.pixels = pixels;
    state.shown = true;
    state.redraw = true;  // the first present paints the whole canvas
    applyPointerVisibility();
}

void leaveGraphicsMode() {
    state.shown = false;
    applyPointerVisibility();
}

// Shows the screen and lets the browser put it on the page: during a search this is the page's
// only chance to draw and to take events. The only call that paints the canvas.
void presentScreen() {
    if (!state.shown) return;
    showFrame();
    tavlo_web_yield();
}

// --- Keyboard ------------------------------------------------------------------------------

bool keyWaiting() {
    pollEvents();
    return state.input.keyCount > 0;
}

uint8_t readKey() {
    while (state.input.keyCount == 0) pollEvents();
    return state.input.takeKey();
}

bool quitRequested() {
    takeEvents();
    return state.input.keyQueued(Escape);
}

// --- Mouse driver (the rest is shared: event_mouse_driver.cpp) ------------------------------

EventInput& eventInput() { return state.input; }

uint16_t readReleases() {
    pollEvents();
    return state.input.takeReleases();
}

// A page cannot move the user's pointer: only the driver's position changes.
void setPointerPosition(uint16_t x, uint16_t y) { state.input.movePointer(x, y); }

// The page has no text mode, so there is no text pointer to shape.
void setTextPointer(uint16_t, uint16_t) {}

}  // namespace tavlo::platform
