// The play loop: one game, turn by turn, as a state machine of named steps. It decides who
// moves, takes the user's move from two clicks on the board (piece, then destination), lets
// the engine search, announces forced mates, checkmate and stalemate, plays and records every
// move, and hands keys and button clicks to the command dispatch.
#pragma once

#include <cstdint>

#include "game/play_state.h"

namespace tavlo {

// Screen places of the play loop.
constexpr uint16_t MessageX = 412;
constexpr uint16_t MessageY = 312;
constexpr uint16_t MessageBoxPieces = 20;
constexpr uint16_t LevelX = 189;
constexpr uint16_t LevelY = 21;

// Root scores from this value on (and from its negation down to -32767) are forced mates.
constexpr int16_t MateThreshold = 32754;

// Runs one game; answers whether a new game is wanted (restart) rather than the end (quit).
bool playLoop();
// Runs one step and answers the next.
PlayStep runStep(PlayStep step);

// The text in the message box on the panel.
void showMessage(const char* text);

}  // namespace tavlo
