// Control of the headless platform, for tests: the input script, the tone record, the clock,
// and what the program did with the screen and the mouse pointer. Nothing here waits.
//
// The script is a queue of events consumed by the program's polls:
// - readMouse applies a mouse event at the head (Move, Press, Release), one per call, and
//   answers as the platform promises: a Press applied since its previous call (by readReleases,
//   say) is reported once at the position where it was applied, even after its Release;
// - readMouse, readReleases and keyWaiting count an Idle head down by one per call and drop it
//   at zero;
// - keyWaiting is true when a Key is at the head, and always true once the script is empty
//   (as if Escape were waiting for ever); readKey takes that key, discarding any mouse or Idle
//   events before it, and answers Escape (27) when the script runs out;
// - readReleases applies a mouse event at the head like readMouse and answers the left-button
//   releases counted since its previous call. When no mouse or Idle event is next (the script is
//   empty or a Key is at its head) and a button is still down, it releases it and counts a
//   left-button release, so a wait for a release always ends. A program that keeps asking with
//   nothing left to report (after a script that released only the right button, say) is stopped
//   with a message after a million such reads rather than left hanging.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace tavlo::platform::headless {

struct Key {
    uint8_t code;
};
// Moves the pointer to (x, y).
struct Move {
    uint16_t x;
    uint16_t y;
};
// The same event, under a name that stays clear of the engine's Move record.
using MoveTo = Move;
// Sets the button mask (bit 0 left, bit 1 right, bit 2 middle).
struct Press {
    uint16_t buttons;
};
// Lets go of every button; counts a release of the left button if it was down.
struct Release {};
// Lets n polls pass with nothing happening.
struct Idle {
    uint32_t polls;
};

using Event = std::variant<Key, Move, Press, Release, Idle>;

// Everything back to the start: empty script, no tones, speaker state 0, the time 12:00:00.00
// (milliseconds 0, standing still),
// not in graphics mode, every counter zero, pointer at (0, 0) and hidden once, mouse present.
void reset();

// Appends events to the script.
void script(std::initializer_list<Event> events);
void push(const Event& event);
// Appends one Key per character.
void typeKeys(std::string_view keys);
// Appends a left-button click at (x, y): Move, Press(1), Release.
void click(uint16_t x, uint16_t y);
// Events not yet consumed.
size_t pendingEvents();

// --- Speaker -------------------------------------------------------------------------------

// One startTone with the delay units that passed until the next startTone or speaker-state write.
struct Tone {
    uint16_t divisor;
    uint32_t units;
    bool operator==(const Tone&) const = default;
};

const std::vector<Tone>& tones();
void clearTones();
// Every delay unit waited since reset or clearTones, with the speaker on or off.
uint64_t totalDelayUnits();
// The speaker-state byte as the program left it.
uint8_t speakerState();

// --- Clock ---------------------------------------------------------------------------------

void setTime(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t hundredths);
// Each reading of milliseconds() is `step` later than the one before (0 after reset: time
// stands still).
void setMillisecondStep(uint32_t step);

// --- Video ---------------------------------------------------------------------------------

bool inGraphicsMode();
uint32_t graphicsEnterCount();
uint32_t graphicsLeaveCount();
uint32_t presentCount();
// From now on until reset, every read of the input that a program repeats while it waits
// (keyWaiting, readKey, readMouse, readReleases) and every startTone checks whether the screen
// memory holds anything drawn since the last present, and counts those that find it does.
void watchPresents();
uint32_t unpresentedWaits();
uint32_t unpresentedTones();
// The screen memory handed over by the last enterGraphicsMode (null before the first).
const uint8_t* screenPixels();
// The colour index at (x, y) of that memory.
uint8_t pixelAt(uint16_t x, uint16_t y);

// --- Mouse ---------------------------------------------------------------------------------

// Whether resetMouse finds a mouse (true after reset()).
void setMousePresent(bool present);
uint32_t mouseResetCount();
// The driver's visibility counter: 0 shown, below 0 hidden.
int32_t pointerCounter();
bool pointerVisible();
MouseState mouseState();
uint16_t textPointerScreenMask();
uint16_t textPointerPointerMask();

}  // namespace tavlo::platform::headless
