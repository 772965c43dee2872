// The play loop: one game, turn by turn, as a state machine of named steps. It decides who
// moves, takes the user's move from two clicks on the board (piece, then destination), lets
// the engine search, announces forced mates, checkmate and stalemate, plays and records every
// move, and hands keys and button clicks to the command dispatch.
#pragma once

#include <cstdint>

#include "game/play_state.h"

namespace tavlo {

// Runs one game; answers whether a new game is wanted (restart) rather than the end (quit).
// With a kept game's file, the game continues that one when it first waits for the user.
bool playLoop(const char* keptGame = nullptr);
// Runs one step and answers the next.
PlayStep runStep(PlayStep step);

// The text in the message box on the panel.
void showMessage(const char* text);

// The engine's progress while it thinks: the indicator and the clock, and a stop of the search
// as soon as the user asks to quit (Escape typed, "Esci" clicked or the window closed). Other
// keys and clicks wait for the move.
void thinkingProgress();

}  // namespace tavlo
