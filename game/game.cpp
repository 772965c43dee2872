#include "game/game.h"

namespace tavlo {

Game game = {{}, {}, {}, {}, InitialMoveLine, false};

void resetGame() {
    game.engine.reset();
    game.history = {};
    game.play = {};
    game.flags = {};
    game.moveLine = InitialMoveLine;
    game.recordPieceLost = false;
}

}  // namespace tavlo
