#include "game/game.h"

namespace tavlo {

Game game = {{}, {}, {}, InitialMoveLine, false};

void resetGame() { game = Game{{}, {}, {}, InitialMoveLine, false}; }

}  // namespace tavlo
