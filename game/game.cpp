/*
 * Holds the shared game record and puts it back to its starting values, part by part.
 */
#include "game/game.h"

namespace tavlo {

Game game = {{}, {}, {}, {}, InitialMoveLine, false, 0};

void resetGame() {
    game.engine.reset();
    game.history = {};
    game.play = {};
    game.flags = {};
    game.moveLine = InitialMoveLine;
    game.recordPieceLost = false;
    game.lastThinkingPresent = 0;
}

}  // namespace tavlo
