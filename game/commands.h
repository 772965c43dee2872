// The command dispatch: every key typed and every button clicked while the play loop waits for
// the user arrives here as one character code. handleKey carries out the command and answers
// the play loop's next step, or the end of the game.
#pragma once

#include <cstdint>

#include "game/play_state.h"
#include "platform/platform.h"

namespace tavlo {

// Key codes of the commands (buttons give the same codes).
constexpr uint16_t KeyEscape = platform::Escape;
constexpr uint16_t KeyEnter = 13;

PlayStep handleKey(uint16_t code);

// Continues the game kept in the file, as "C" would load it (but silently); a missing or
// refused file leaves the new game as it is.
void resumeGame(const char* fileName);
// "<": takes the last move of the history back. Answers NextTurn, or Input when refused.
PlayStep takeBack();
// ">": plays the next taken-back move again. Answers Play, or Input when refused.
PlayStep replayMove();
// "X": the engine's view of the position, its root Moves shown one by one. Answers Input.
PlayStep listRootMoves();

}  // namespace tavlo
