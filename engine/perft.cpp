#include "engine/perft.h"

#include <cstring>

#include "engine/attack.h"
#include "engine/make_move.h"
#include "engine/movegen.h"
#include "engine/search.h"

namespace tavlo {

namespace {

// Makes the Move at level n and generates the reply at level n + 1. Answers whether the Move
// was legal; the caller unmakes it.
bool makeAndReply(int n, Move& move) {
    NodeStack& nodes = search.nodes;
    makeMove(nodes.level(n), move);
    position.sideToMove = otherSide(position.sideToMove);
    nodes.level(n + 1).castlingRights = nodes.records[n].castlingRights;
    search.movesAdded = 0;
    return !generateMoves(nodes.level(n + 1), 0);
}

void unmake(int n, Move& move) {
    position.sideToMove = otherSide(position.sideToMove);
    unmakeMove(search.nodes.level(n), move);
}

// Whether the reply's generation would stop at a king capture, answered without generating:
// an attack on the mover's king by any piece but the king (the attack test), or the two kings
// side by side. Used for the last Move of a sequence, where no list is needed below it.
bool replyCapturesKing(SideCode mover) {
    const PieceId king = kingOf(mover);
    const Square square = entryOf(king).square;
    return areNeighbours(square, entryOf(kingOf(otherSide(mover))).square) ||
           isAttacked(square, king);
}

// Counts below level n, whose list has been generated, `depth` Moves deep.
uint64_t countBelow(int n, int depth) {
    uint64_t count = 0;
    const SideCode mover = position.sideToMove;
    for (Move& move : listOf(search.nodes.level(n))) {
        if (depth == 1) {
            makeMove(search.nodes.level(n), move);
            count += !replyCapturesKing(mover);
            unmakeMove(search.nodes.level(n), move);
            continue;
        }
        if (makeAndReply(n, move)) count += countBelow(n + 1, depth - 1);
        unmake(n, move);
    }
    return count;
}

}  // namespace

bool perftRoot() {
    NodeStack& nodes = search.nodes;
    std::memset(&nodes.level(0), 0, sizeof(SearchNode) * (DeepestLevel + 1));
    nodes.level(0).castlingRights = position.gameCastlingRights[0];
    nodes.parentRecord().castlingRights = position.gameCastlingRights[1];
    nodes.parentRecord().listEnd = FirstMove;
    nodes.parentRecord().epSquare = position.epSquare;
    position.sideToMove = position.gameSideToMove;
    search.currentMode = Silent;
    search.movesAdded = 0;
    return !generateMoves(nodes.level(0), 0);
}

int64_t perftMove(MoveIndex index, int depth) {
    Move& move = moveAt(index);
    int64_t count = -1;
    if (makeAndReply(0, move))
        count = static_cast<int64_t>(depth == 1 ? 1 : countBelow(1, depth - 1));
    unmake(0, move);
    return count;
}

uint64_t perft(int depth) {
    if (!perftRoot()) return 0;
    return countBelow(0, depth);
}

}  // namespace tavlo
