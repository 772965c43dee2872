// A Move played in the game, with the game's bookkeeping: the engine makes it at the root,
// and the game's en-passant square, drawScore and castling-rights bytes follow it. Then the
// turn passes and the new side's Moves are listed.
#pragma once

#include "engine/move.h"

namespace tavlo {

// Plays a Move of the root list (or a history record) for gameSideToMove: drawScore is
// negated, the Move made, its prevEpSquare set, the game's en-passant square and the mover's
// castling byte taken from the root, and the Move's score taken off drawScore.
void playGameMove(Move& move);

// The root list's Move that plays like `record` (a history record), NoMove when none does.
MoveIndex findRootMove(const Move& record);

// Hands the turn to the other side: the castling bytes change places, gameSideToMove switches
// and the two-ply listing (0x11) fills the root list for the new side.
void passTurn();

}  // namespace tavlo
