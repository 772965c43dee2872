/*
 * Starts a game's play state with every field zero or false.
 */
#include "game/play_state.h"

#include "game/game.h"

namespace tavlo {

void resetPlayState() { game.play = PlayState{}; }

}  // namespace tavlo
