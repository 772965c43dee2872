#include "game/play_state.h"

namespace tavlo {

PlayState playState;

void resetPlayState() { playState = PlayState{}; }

}  // namespace tavlo
