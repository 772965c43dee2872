#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/make_move.h"
#include "engine/perft.h"
#include "engine/position_check.h"
#include "engine/search.h"

namespace tavlo {

namespace {

unsigned sideIndex(SideCode side) { return side == WhiteToMove ? 0 : 1; }

// The en-passant square a Move leaves for the reply.
uint8_t epSquareAfter(const Move& move) {
    return kindOf(move) == MoveKind::DoubleStep ? static_cast<uint8_t>(toSquare(move) ^ 0x10)
                                                : NoEpSquare;
}

// Castling is taken back by moving the rook from beside the king: there must be a piece there.
bool hasRookBesideKing(const Position& position, const Move& record) {
    const MoveKind kind = kindOf(record);
    if (kind == MoveKind::CastleKingSide)
        return isPieceId(position.board.squares[fromSquare(record) + 1]);
    if (kind == MoveKind::CastleQueenSide)
        return isPieceId(position.board.squares[fromSquare(record) - 1]);
    return true;
}

// The walk's state: the records it walks on (a scratch engine's, never the game's), each side's
// castling byte (0 White, 1 Black) and a node for make and unmake, which only touch its rights
// and en-passant square.
struct Walk {
    EngineRecords& engine;
    Position& position;
    CastlingRights rights[2];
    SearchNode node;

    explicit Walk(EngineRecords& records)
        : engine(records), position(records.position), rights{}, node{} {}

    // Whether the position is sound with `side` to move and en-passant square `ep`; when it is,
    // the root list holds that side's Moves.
    bool soundWith(SideCode side, uint8_t ep) {
        position.gameSideToMove = side;
        position.gameCastlingRights[0] = rights[sideIndex(side)];
        position.gameCastlingRights[1] = rights[1 - sideIndex(side)];
        position.epSquare = ep;
        return isConsistentPosition(position.board, position.pieceList, side,
                                    position.gameCastlingRights) &&
               isSoundEpSquare(position.board, position.pieceList, side, ep) && perftRoot(engine);
    }

    // The root Move that plays like the record, NoMove when none does.
    MoveIndex findRootMove(const Move& record) {
        const MoveIndex begin = engine.search.nodes.parentRecord().listEnd;
        const MoveIndex end = std::max(begin, engine.search.rootNode().listEnd);
        for (MoveIndex i = begin; i < end; ++i)
            if (playsAlike(engine.search.moveAt(i), record)) return i;
        return NoMove;
    }

    // Whether the record is a legal Move of the position soundWith has listed.
    bool isLegal(const Move& record) {
        const MoveIndex index = findRootMove(record);
        return index != NoMove && perftMove(engine, index, 1) >= 0;
    }

    void play(const Move& record) {
        makeMove(position, node, record);
        rights[colourOf(record.mover)] ^= record.rightsMask;
    }
    void takeBack(Move record) {  // a copy: unmake writes the record's orderKey
        unmakeMove(position, node, record);
        rights[colourOf(record.mover)] ^= record.rightsMask;
    }

    // From the position after `record` to the one before it, where the record must be legal
    // with the en-passant square `epBefore` and lead to exactly the position it came from.
    bool stepBack(const Move& record, uint8_t epBefore) {
        if (!isWellFormedRecord(record) || !hasRookBesideKing(position, record)) return false;
        // The move can only have taken rights its side still had.
        const unsigned side = colourOf(record.mover);
        if ((rights[side] & record.rightsMask) != record.rightsMask) return false;
        // The position after the record, to compare with what making it again gives.
        const Board boardAfter = position.board;
        const PieceList pieceListAfter = position.pieceList;
        Move copy = record;  // unmake writes the orderKey
        unmakeMove(position, node, copy);
        rights[side] ^= record.rightsMask;
        if (!soundWith(sideOf(record.mover), epBefore) || !isLegal(record)) return false;
        makeMove(position, node, record);
        const bool same = std::memcmp(&position.board, &boardAfter, sizeof(Board)) == 0 &&
                          std::memcmp(&position.pieceList, &pieceListAfter, sizeof(PieceList)) == 0;
        unmakeMove(position, node, copy);
        return same;
    }

    // Whether `side`, to move, is mated: its position sound and no Move of it legal.
    bool matedWith(SideCode side) {
        if (!soundWith(side, NoEpSquare)) return false;
        const MoveIndex begin = engine.search.nodes.parentRecord().listEnd;
        const MoveIndex end = std::max(begin, engine.search.rootNode().listEnd);
        for (MoveIndex i = begin; i < end; ++i)
            if (isLegal(engine.search.moveAt(i))) return false;
        return true;
    }

    // The moves that can be replayed first, forward and back again; then back through the
    // moves played, to the first record. A refusal may leave the position anywhere. After a
    // mate the game hands the turn to the winner, who could take the king: that position is
    // taken when nothing is left to replay from it.
    bool walk(SideCode side, std::span<const Move> history, unsigned pos) {
        if (!soundWith(side, NoEpSquare) && !(pos == history.size() && matedWith(otherSide(side))))
            return false;
        for (unsigned i = pos; i < history.size(); ++i) {
            const Move& record = history[i];
            const uint8_t ep = i > 0 ? epSquareAfter(history[i - 1]) : record.prevEpSquare;
            if (!soundWith(sideOf(record.mover), ep) || !isLegal(record)) return false;
            play(record);
        }
        for (size_t i = history.size(); i > pos; --i) takeBack(history[i - 1]);
        for (unsigned i = pos; i > 0; --i)
            if (!stepBack(history[i - 1], history[i - 1].prevEpSquare)) return false;
        return true;
    }
};

}  // namespace

bool Engine::isPlayableGame(const EngineSnapshot& snapshot, std::span<const Move> history,
                            unsigned historyPos) {
    // The walk starts from the game's position with the snapshot's board and pieces, on the
    // scratch records: the game's position and lists are never touched.
    walk_.position = records_.position;
    walk_.position.board = snapshot.board;
    walk_.position.pieceList = snapshot.pieceList;
    Walk walk(walk_);
    const unsigned toMove = sideIndex(snapshot.gameSideToMove);
    walk.rights[toMove] = snapshot.gameCastlingRights[0];
    walk.rights[1 - toMove] = snapshot.gameCastlingRights[1];
    return walk.walk(snapshot.gameSideToMove, history, historyPos);
}

}  // namespace tavlo
