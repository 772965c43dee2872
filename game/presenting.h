// When the user sees the screen. Drawing only writes the screen memory; the game shows it here,
// and nothing else presents: not the input polls, not the sounds, not the thinking indicator.
// The game shows the screen before every wait for input and before every sound, so that what
// was drawn is there while the user acts or listens; while the engine thinks, at most once
// every PresentInterval; and once more when the search ends.
#pragma once

#include <cstdint>

namespace tavlo {

// Progress reports present the screen at most this often, in milliseconds: drawing is cheap,
// presenting is not (a window without a graphics card spends some 8 ms on each), and ten
// frames a second show the indicator turning and the clock running.
constexpr uint32_t PresentInterval = 100;

// Shows the screen as drawn now.
void showScreen();
// At a progress report of a search: shows the screen when PresentInterval has passed since the
// last report that did.
void showThinking();

}  // namespace tavlo
