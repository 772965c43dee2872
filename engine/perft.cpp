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
bool makeAndReply(EngineRecords& engine, int n, Move& move) {
    Position& position = engine.position;
    Search& search = engine.search;
    NodeStack& nodes = search.nodes;
    makeMove(position, nodes.level(n), move);
    position.sideToMove = otherSide(position.sideToMove);
    nodes.level(n + 1).castlingRights = nodes.records[n].castlingRights;
    search.movesAdded = 0;
    return !generateMoves(engine, nodes.level(n + 1), 0);
}

void unmake(EngineRecords& engine, int n, Move& move) {
    engine.position.sideToMove = otherSide(engine.position.sideToMove);
    unmakeMove(engine.position, engine.search.nodes.level(n), move);
}

// Whether the reply's generation would stop at a king capture, answered without generating:
// an attack on the mover's king by any piece but the king (the attack test), or the two kings
// side by side. Used for the last Move of a sequence, where no list is needed below it.
bool replyCapturesKing(const Position& position, SideCode mover) {
    const PieceId king = kingOf(mover);
    const Square square = position.entryOf(king).square;
    return areNeighbours(square, position.entryOf(kingOf(otherSide(mover))).square) ||
           isAttacked(position, square, king);
}

// For two squares on a rank, a file or a diagonal, the step from the first toward the second,
// by their 0x88 difference + 119; 0 for squares on no common line.
struct LineTable {
    int8_t step[239];
};
constexpr LineTable Lines = [] {
    LineTable table{};
    for (const int delta : {1, -1, 16, -16, 15, -15, 17, -17})
        for (int steps = 1; steps <= 7; ++steps)
            table.step[119 + steps * delta] = static_cast<int8_t>(delta);
    return table;
}();

// Whether the Move cannot leave its own king capturable, seen without making it: the king was
// not attacked, the Move neither moves the king nor captures en passant, and the square it
// leaves opens no line from the king to an enemy rook, bishop or queen.
bool keepsKingSafe(const Position& position, const Move& move, Square king, bool kingAttacked) {
    if (kingAttacked || isKing(move.mover) || kindOf(move) == MoveKind::EnPassant) return false;
    const Square from = fromSquare(move);
    const int step = Lines.step[119 + from - king];
    if (step == 0) return true;
    const uint8_t* board = position.board.squares;
    const auto next = [step](unsigned square) { return (square + step) & 0xFF; };
    unsigned square = next(king);
    for (; square != from; square = next(square))
        if (board[square] != 0) return true;  // the line is shut before the square left
    const bool diagonal = step == 15 || step == -15 || step == 17 || step == -17;
    for (square = next(square); isOnBoard(square); square = next(square)) {
        const PieceId piece = board[square];
        if (piece == 0) continue;
        if (sameSide(piece, move.mover)) return true;
        const uint8_t type = position.entryOf(piece).type;
        return !(type == Queen ||
                 (diagonal ? type == Bishop : kindOfType(type) == PieceKind::Rook));
    }
    return true;
}

// Counts below level n, whose list has been generated, `depth` Moves deep.
uint64_t countBelow(EngineRecords& engine, int n, int depth) {
    Position& position = engine.position;
    Search& search = engine.search;
    uint64_t count = 0;
    const SideCode mover = position.sideToMove;
    const Square king = position.entryOf(kingOf(mover)).square;
    const bool kingAttacked = depth == 1 && replyCapturesKing(position, mover);
    for (Move& move : search.listOf(search.nodes.level(n))) {
        if (depth == 1) {
            if (keepsKingSafe(position, move, king, kingAttacked)) {
                ++count;
                continue;
            }
            makeMove(position, search.nodes.level(n), move);
            count += !replyCapturesKing(position, mover);
            unmakeMove(position, search.nodes.level(n), move);
            continue;
        }
        if (makeAndReply(engine, n, move)) count += countBelow(engine, n + 1, depth - 1);
        unmake(engine, n, move);
    }
    return count;
}

}  // namespace

bool perftRoot(EngineRecords& engine) {
    Position& position = engine.position;
    Search& search = engine.search;
    NodeStack& nodes = search.nodes;
    std::memset(&nodes.level(0), 0, sizeof(SearchNode) * (DeepestLevel + 1));
    nodes.level(0).castlingRights = position.gameCastlingRights[0];
    nodes.parentRecord().castlingRights = position.gameCastlingRights[1];
    nodes.parentRecord().listEnd = FirstMove;
    nodes.parentRecord().epSquare = position.epSquare;
    position.sideToMove = position.gameSideToMove;
    search.currentMode = Silent;
    search.movesAdded = 0;
    return !generateMoves(engine, nodes.level(0), 0);
}

int64_t perftMove(EngineRecords& engine, MoveIndex index, int depth) {
    Move& move = engine.search.moveAt(index);
    int64_t count = -1;
    if (makeAndReply(engine, 0, move))
        count = static_cast<int64_t>(depth == 1 ? 1 : countBelow(engine, 1, depth - 1));
    unmake(engine, 0, move);
    return count;
}

uint64_t perft(EngineRecords& engine, int depth) {
    if (!perftRoot(engine)) return 0;
    return countBelow(engine, 0, depth);
}

}  // namespace tavlo
