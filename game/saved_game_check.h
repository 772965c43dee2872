// The check a saved game passes before it is taken in: every position that take-back and
// replay can reach from it must be one the engine can hold, and every history record a legal
// move of the position it is played in.
#pragma once

#include "game/saved_game.h"

namespace tavlo {

// Walks the image's history back to its first record and forward to its last, on the engine's
// position: each position sound (see position_check.h), the side not to move never in check,
// each record a legal Move of its position that leads exactly to the next one, and each stored
// en-passant square one that take-back may restore. The image's side codes and history
// indices (historyPos <= historyEnd <= 512) have been checked already. The game's position and side, rights and
// en-passant square are left as they were; the engine's lists are not (list them again).
bool isPlayableSavedGame(const SavedGame& image, unsigned historyPos, unsigned historyEnd);

}  // namespace tavlo
