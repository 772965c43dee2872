#include "game/game.h"

namespace tavlo {

Game game = {{}, {}, {}, InitialMoveLine};

void resetGame() { game = Game{{}, {}, {}, InitialMoveLine}; }

}  // namespace tavlo
