// The platform for users: a resizable window showing the 640 x 480 screen through the default
// 16-colour palette, the keyboard as a queue of character codes and the mouse in screen pixels.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/event_input.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace tavlo::platform {

namespace {

constexpr int WindowScale = 2;
// How long a poll with nothing to do waits for an event, so that an idle program sleeps.
constexpr int IdleWaitMilliseconds = 5;
// SDL's video drivers that show nothing on any screen.
constexpr const char* OffScreenDrivers[] = {"offscreen", "dummy", "evdev"};

// The palette as the texture's 0xAARRGGBB pixels.
struct ArgbPalette {
    uint32_t colours[16];
};
constexpr ArgbPalette Palette = [] {
    ArgbPalette palette{};
    for (int i = 0; i < 16; ++i)
        palette.colours[i] = 0xFF000000u | uint32_t{VgaPalette[i].r} << 16 |
                             uint32_t{VgaPalette[i].g} << 8 | VgaPalette[i].b;
    return palette;
}();

struct SdlState {
    unsigned started = 0;  // SDL subsystems running
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool shown = false;

    const uint8_t* pixels = nullptr;                // the program's screen
    uint8_t lastShown[ScreenHeight * ScreenWidth];  // the screen as last presented
    bool repaint = false;  // the window lost its picture: lastShown must be drawn again

    EventInput input;

    bool closeRequested = false;  // from now on every key read answers Escape
};

SdlState state;

// WindowIconSize and WindowIcon: the program's icon, drawn by tavlo-artgen at build time.
#include "window_icon.inc"

[[noreturn]] void fail(const char* what, const char* reason) {
    std::fprintf(stderr, "tavlo: %s: %s\n", what, reason);
    std::exit(1);
}

// Without a display SDL falls back to a driver that shows nothing; a game nobody can see would
// run for ever, so such a driver is used only when the user names it in SDL_VIDEODRIVER.
bool drawsNowhereUnasked() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && *asked != '\0') return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* offScreen : OffScreenDrivers) {
        if (std::strcmp(driver, offScreen) == 0) return true;
    }
    return false;
}

void startVideo() {
    if (state.started & SDL_INIT_VIDEO) return;
    if (!sdl::startSubsystems(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
        fail("cannot open a window", SDL_GetError());
    if (drawsNowhereUnasked()) fail("cannot open a window", "no display");
}

// Keys that deliver their character as text input are queued from that event; this answers
// whether a key press must be queued by itself, and with which code.
bool keyCodeOf(const SDL_Keysym& key, uint8_t& code) {
    const SDL_Keycode sym = key.sym;
    switch (sym) {
        case SDLK_ESCAPE: code = 27; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: code = 13; return true;
        case SDLK_BACKSPACE: code = 8; return true;
        case SDLK_TAB: code = 9; return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
        case SDLK_MODE: return false;  // modifiers alone make no key
        case SDLK_KP_DIVIDE:
        case SDLK_KP_MULTIPLY:
        case SDLK_KP_MINUS:
        case SDLK_KP_PLUS: return false;  // arrive as text
        default: break;
    }
    if ((key.mod & KMOD_CTRL) && sym >= 'a' && sym <= 'z') {
        code = static_cast<uint8_t>(sym - 'a' + 1);  // control codes, as the keyboard gives them
        return true;
    }
    if (sym >= 32 && sym < 127) return false;  // arrives as text
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_PERIOD && (key.mod & KMOD_NUM)) return false;
    code = 0;  // a key without a character code
    return true;
}

void queueText(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            state.input.queueKey(*p);
        } else if ((*p & 0xC0) == 0xC0) {
            state.input.queueKey(0);  // one character outside ASCII: no code of its own
        }
    }
}

uint16_t buttonBit(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

// Handles every pending event; answers how many there were.
int handleEvents() {
    int handled = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ++handled;
        switch (e.type) {
            case SDL_QUIT: state.closeRequested = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    state.closeRequested = true;
                else
                    state.repaint = true;
                break;
            case SDL_TEXTINPUT: queueText(e.text.text); break;
            case SDL_KEYDOWN: {
                uint8_t code = 0;
                if (keyCodeOf(e.key.keysym, code)) state.input.queueKey(code);
                break;
            }
            case SDL_MOUSEMOTION: state.input.movePointer(e.motion.x, e.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
                state.input.buttonDown(buttonBit(e.button.button), e.button.x, e.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                state.input.buttonUp(buttonBit(e.button.button), e.button.x, e.button.y);
                break;
            default: break;
        }
    }
    return handled;
}

// The rows from `first` to `last` that differ from the ones shown last; false when none does.
bool changedRows(int& first, int& last) {
    auto differs = [](int y) {
        const size_t at = static_cast<size_t>(y) * ScreenWidth;
        return std::memcmp(state.lastShown + at, state.pixels + at, ScreenWidth) != 0;
    };
    first = 0;
    while (first < ScreenHeight && !differs(first)) ++first;
    if (first == ScreenHeight) return false;
    last = ScreenHeight - 1;
    while (!differs(last)) --last;
    return true;
}

bool windowShown() { return state.window != nullptr && state.shown; }

// Puts rows `first` to `last` of lastShown into the texture and the texture into the window.
void showRows(int first, int last) {
    const SDL_Rect rows{0, first, ScreenWidth, last - first + 1};
    void* texturePixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(state.texture, &rows, &texturePixels, &pitch) != 0) return;
    for (int y = first; y <= last; ++y) {
        uint32_t* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texturePixels) + (y - first) * pitch);
        const uint8_t* shown = state.lastShown + y * ScreenWidth;
        for (int x = 0; x < ScreenWidth; ++x) row[x] = Palette.colours[shown[x] & 0x0F];
    }
    SDL_UnlockTexture(state.texture);
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    SDL_RenderCopy(state.renderer, state.texture, nullptr, nullptr);
    SDL_RenderPresent(state.renderer);
}

// The window's own refresh after it was exposed or resized: the screen as last presented,
// whatever has been drawn since.
void repaintWindow() {
    if (!state.repaint || !windowShown()) return;
    state.repaint = false;
    showRows(0, ScreenHeight - 1);
}

// Presents the screen memory. Only the rows that changed go to the texture: a search's refresh
// changes a few.
void showFrame() {
    if (!windowShown() || state.pixels == nullptr) return;
    int first = 0, last = ScreenHeight - 1;
    if (!changedRows(first, last)) {
        repaintWindow();
        return;
    }
    for (int y = first; y <= last; ++y) {
        const size_t at = static_cast<size_t>(y) * ScreenWidth;
        std::memcpy(state.lastShown + at, state.pixels + at, ScreenWidth);
    }
    if (state.repaint) {
        first = 0;
        last = ScreenHeight - 1;
        state.repaint = false;
    }
    showRows(first, last);
}

// The program's icon, for the window manager's title bar and task list.
void setWindowIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(WindowIcon), WindowIconSize, WindowIconSize, 32, WindowIconSize * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;  // a window without its icon works all the same
    SDL_SetWindowIcon(state.window, icon);
    SDL_FreeSurface(icon);
}

void createWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    state.window = SDL_CreateWindow("Tavlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    ScreenWidth * WindowScale, ScreenHeight * WindowScale,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (state.window == nullptr) fail("cannot open a window", SDL_GetError());
    state.renderer = SDL_CreateRenderer(state.window, -1, 0);
    if (state.renderer == nullptr) fail("cannot draw in the window", SDL_GetError());
    // The logical size letterboxes the screen and maps mouse events to screen pixels.
    SDL_RenderSetLogicalSize(state.renderer, ScreenWidth, ScreenHeight);
    state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
    if (state.texture == nullptr) fail("cannot draw in the window", SDL_GetError());
    setWindowIcon();
    SDL_StartTextInput();
}

}  // namespace

// One poll of the input: handle events; when nothing happened, sleep until an event comes or a
// few milliseconds pass, so that a waiting program does not spin. The screen is not presented,
// but a window that lost its picture gets the last one back.
void pollEvents() {
    startVideo();
    const int handled = handleEvents();
    if (handled == 0 && state.input.keyCount == 0 && !state.closeRequested) {
        if (SDL_WaitEventTimeout(nullptr, IdleWaitMilliseconds)) handleEvents();
    }
    repaintWindow();
}

void takeEvents() {
    if (state.started & SDL_INIT_VIDEO) handleEvents();
}

void applyPointerVisibility() {
    if (state.started & SDL_INIT_VIDEO)
        SDL_ShowCursor(state.input.pointerVisible() ? SDL_ENABLE : SDL_DISABLE);
}

namespace sdl {

bool startSubsystems(unsigned flags) {
    const unsigned missing = flags & ~state.started;
    if (missing == 0) return true;
    if (state.started == 0) std::atexit(SDL_Quit);
    if (SDL_InitSubSystem(missing) != 0) return false;
    state.started |= missing;
    return true;
}

}  // namespace sdl

// --- Video ---------------------------------------------------------------------------------

void enterGraphicsMode(const uint8_t* pixels) {
    startVideo();
    if (state.window == nullptr) createWindow();
    state.pixels = pixels;
    SDL_ShowWindow(state.window);
    SDL_RaiseWindow(state.window);
    state.shown = true;
    // The graphics screen starts cleared to colour 0, until the program presents.
    std::memset(state.lastShown, 0, sizeof state.lastShown);
    state.repaint = true;
    applyPointerVisibility();
    repaintWindow();
}

void leaveGraphicsMode() {
    if (state.window != nullptr) SDL_HideWindow(state.window);
    state.shown = false;
    if (state.started & SDL_INIT_VIDEO) SDL_ShowCursor(SDL_ENABLE);
}

void presentScreen() {
    if (state.window == nullptr) return;  // nothing to show before the graphics screen
    handleEvents();
    showFrame();
}

// --- Keyboard ------------------------------------------------------------------------------

bool keyWaiting() {
    pollEvents();
    return state.input.keyCount > 0 || state.closeRequested;
}

uint8_t readKey() {
    while (state.input.keyCount == 0) {
        if (state.closeRequested) return Escape;
        pollEvents();
    }
    return state.input.takeKey();
}

bool quitRequested() {
    takeEvents();
    return state.closeRequested || state.input.keyQueued(Escape);
}

// --- Mouse driver (the rest is shared: event_mouse_driver.cpp) ------------------------------

EventInput& eventInput() { return state.input; }

uint16_t readReleases() {
    pollEvents();
    if (state.closeRequested && state.input.mouse.buttons != 0) {
        // A closed window lets go of the buttons, so that a wait for a release ends.
        state.input.buttonUp(state.input.mouse.buttons, state.input.mouse.x, state.input.mouse.y);
    }
    return state.input.takeReleases();
}

void setPointerPosition(uint16_t x, uint16_t y) {
    state.input.movePointer(x, y);
    // The system pointer is moved only while it is over the window: never pulled in from outside.
    if (state.window != nullptr && state.shown && SDL_GetMouseFocus() == state.window) {
        int wx = 0, wy = 0;
        SDL_RenderLogicalToWindow(state.renderer, x + 0.5f, y + 0.5f, &wx, &wy);
        SDL_WarpMouseInWindow(state.window, wx, wy);
    }
}

// The window has no text mode, so there is no text pointer to shape.
void setTextPointer(uint16_t, uint16_t) {}

}  // namespace tavlo::platform
