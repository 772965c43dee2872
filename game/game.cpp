#include "game/game.h"

namespace tavlo {

Game game = {{}, {}, {}, InitialMoveLine, false, 0};

void resetGame() { game = Game{{}, {}, {}, InitialMoveLine, false, 0}; }

}  // namespace tavlo
