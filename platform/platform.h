// What the program may ask of the machine: a 640 x 480 screen of 16 colours, the keyboard,
// a mouse driver, a square-wave speaker and the time of day. Three implementations exist,
// chosen at link time: platform/sdl (a real window), platform/web (a browser page) and
// platform/headless (scripted, for tests).
#pragma once

#include <cstdint>

namespace tavlo::platform {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// The default palette of the 16-colour graphics mode: the colour that each index shows.
struct Rgb {
    uint8_t r, g, b;
};
static_assert(sizeof(Rgb) == 3);
inline constexpr Rgb VgaPalette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// --- Video ---------------------------------------------------------------------------------

// Switches to the graphics screen, remembering the state to restore. `pixels` is the
// program's screen (ScreenWidth x ScreenHeight colour indices, row by row); the platform
// keeps the pointer and shows that memory whenever it presents; until then the screen shows
// colour 0.
void enterGraphicsMode(const uint8_t* pixels);
// Restores the state remembered by enterGraphicsMode.
void leaveGraphicsMode();
// Shows the current contents of the screen memory (nothing before enterGraphicsMode). Nothing
// else shows them: the program presents before it waits for input, before a sound and while it
// searches. A window the system asks to repaint shows what was presented last.
void presentScreen();

// --- Keyboard ------------------------------------------------------------------------------

// The character code of the Escape key.
constexpr uint8_t Escape = 27;

// Whether a key is waiting, without taking it.
bool keyWaiting();
// Takes the next key and answers its character code, 0 for a key without one.
// Waits for a key when none is waiting.
uint8_t readKey();
// Whether the user has asked to quit while the program is busy: Escape is among the keys
// waiting, or the window was closed. Takes no key.
bool quitRequested();

// --- Mouse driver --------------------------------------------------------------------------

struct MouseState {
    uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
    uint16_t x;        // pointer position in screen pixels
    uint16_t y;
};

// Resets the driver: pointer hidden once (count -1), releases and unreported presses cleared.
// Answers whether a mouse is present.
bool resetMouse();
// The driver's visibility counter: the pointer shows only when every hide is matched by a
// show; a show while visible changes nothing.
void showPointer();
void hidePointer();
// The buttons down and the pointer position. A button pressed since the previous call is
// reported down once, at the position of its press, even if it was let go since (a quick
// click); a left press is no longer reported once readReleases has counted its release.
MouseState readMouse();
// What readMouse would answer now, taking nothing: the program may look while it is busy and
// leave the press to the next readMouse.
MouseState peekMouse();
// Left-button releases since the previous call.
uint16_t readReleases();
void setPointerPosition(uint16_t x, uint16_t y);
// Sets the pointer used in text modes (screen mask, pointer mask).
void setTextPointer(uint16_t screenMask, uint16_t pointerMask);

// --- Speaker -------------------------------------------------------------------------------

// Timer frequency; a tone of divisor d sounds at PitClock / d Hz.
constexpr uint32_t PitClock = 1193182;

// Programs the timer for divisor d and switches the speaker on.
void startTone(uint16_t divisor);
// Waits for n delay units.
void speakerDelay(uint32_t units);
// The speaker's gate byte (bit 0 timer gate, bit 1 speaker data); writing it back restores
// the speaker to that state.
uint8_t readSpeakerState();
void writeSpeakerState(uint8_t state);

// --- Clock ---------------------------------------------------------------------------------

struct TimeOfDay {
    uint8_t hours;
    uint8_t minutes;
    uint8_t seconds;
    uint8_t hundredths;
};

TimeOfDay readTime();
// A steady count of milliseconds from some moment, for timing spans; it wraps after 49 days.
uint32_t milliseconds();

}  // namespace tavlo::platform
