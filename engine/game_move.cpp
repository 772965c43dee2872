/*
 * Advances the game by one move: the engine makes it at the root, the root's results become the
 * game's state, and passTurn readies the other side.
 */
#include "engine/game_move.h"

#include <utility>

#include "engine/search.h"
#include "engine/wrap16.h"

namespace tavlo {

void playGameMove(Move& move) {
    search.drawScore = wrap16(-search.drawScore);
    runEngine(PlayMove | Silent, &move);
    // Must come before the next line, which overwrites the game's square.
    move.prevEpSquare = gameEpSquare();
    gameEpSquare() = rootNode().epSquare;
    // A drawScore of 30 and a move score of 50 end as -80.
    search.drawScore = wrap16(search.drawScore - move.score);
    position.gameCastlingRights[0] = rootNode().castlingRights;
}

MoveIndex findRootMove(const Move& record) {
    for (MoveIndex i = search.nodes.parentRecord().listEnd; i < rootNode().listEnd; ++i)
        if (playsAlike(moveAt(i), record)) return i;
    return NoMove;
}

void passTurn() {
    std::swap(position.gameCastlingRights[0], position.gameCastlingRights[1]);
    position.gameSideToMove = otherSide(position.gameSideToMove);
    runEngine(TwoPly | Silent);
}

}  // namespace tavlo
