/*
 * Plays a Move on the position in place and later takes it back, with no saved copy: the board
 * array, the piece entries and the node's castling rights are each restored from fields of the
 * Move itself. Board and entries mirror each other, so both change together. Takebacks must run in
 * reverse order of making, with the same node and Move. Neither function touches sideToMove; the
 * caller flips it.
 */
#include "engine/make_move.h"

#include "engine/wrap16.h"

namespace tavlo {

namespace {

// Writes over whatever stands on the target square, so that square must be empty; castling is
// generated only when it is.
inline void placeRook(Position& position, unsigned from, unsigned to) {
    PieceId rook = position.board.squares[from];
    position.board.squares[from] = 0;
    position.board.squares[to] = rook;
    position.entryOf(rook).square = static_cast<Square>(to);
}

}  // namespace

int16_t makeMove(Position& position, SearchNode& node, const Move& move) {
    uint8_t* board = position.board.squares;
    const Square from = fromSquare(move);
    Square to = toSquare(move);
    PieceEntry& mover = position.entryOf(move.mover);

    switch (kindOf(move)) {
        // The square passed over: a pawn going from 0x64 to 0x44 gives 0x54. The reply's
        // generation reads it from this node as its parent.
        case MoveKind::DoubleStep: node.epSquare = to ^ 0x10; break;
        case MoveKind::CastleKingSide:
            placeRook(position, from + 3, from + 1);
            // Found through the rook's new square, so placeRook must run first. As a plain Rook
            // its later moves carry no rights mask.
            position.entryOf(board[from + 1]).type = Rook;
            mover.type = CastledKing;
            to = from + 2;
            break;
        case MoveKind::CastleQueenSide:
            placeRook(position, from - 4, from - 1);
            position.entryOf(board[from - 1]).type = Rook;
            mover.type = CastledKing;
            to = from - 2;
            break;
        case MoveKind::Promotion:
            mover.value = wrap16(mover.value + move.promoValue);
            mover.type = move.promoType;
            break;
        case MoveKind::EnPassant:
            board[to ^ 0x10] = 0;
            position.entryOf(move.captured).square = CapturedMark;
            break;
        case MoveKind::Ordinary: break;
    }
    if (kindOf(move) != MoveKind::EnPassant) {  // en passant leaves the rights alone
        // XOR serves both ways because the generator puts only bits not yet set in the mask:
        // rights 0x40 with a king's mask 0x80 give 0xC0, and the same XOR in unmakeMove gives 0x40
        // again.
        node.castlingRights ^= move.rightsMask;
        if (move.captured != 0) position.entryOf(move.captured).square = CapturedMark;
    }
    board[from] = 0;
    mover.square = to;
    board[to] = move.mover;
    return wrap16(node.mobilityTerm + move.score);
}

void unmakeMove(Position& position, SearchNode& node, Move& move) {
    uint8_t* board = position.board.squares;
    const Square from = fromSquare(move);
    Square to = toSquare(move);
    PieceEntry& mover = position.entryOf(move.mover);
    // The lowest key marks the Move as spent for selection.
    move.orderKey = -32768;

    switch (kindOf(move)) {
        case MoveKind::DoubleStep: node.epSquare = NoEpSquare; break;
        case MoveKind::CastleKingSide:
            placeRook(position, from + 1, from + 3);
            position.entryOf(board[from + 3]).type = KingSideRook;
            mover.type = UncastledKing;
            to = from + 2;
            break;
        case MoveKind::CastleQueenSide:
            placeRook(position, from - 1, from - 4);
            position.entryOf(board[from - 4]).type = QueenSideRook;
            mover.type = UncastledKing;
            to = from - 2;
            break;
        case MoveKind::Promotion:
            mover.value = wrap16(mover.value - move.promoValue);
            mover.type = move.pawnType;
            break;
        case MoveKind::EnPassant:
            board[to ^ 0x10] = move.captured;
            position.entryOf(move.captured).square = to ^ 0x10;
            board[to] = 0;
            mover.square = from;
            board[from] = move.mover;
            // Leaves before the shared ending, which would put the captured pawn on the
            // destination instead of beside it.
            return;
        case MoveKind::Ordinary: break;
    }
    node.castlingRights ^= move.rightsMask;
    // For a quiet Move captured is 0, which empties the square.
    board[to] = move.captured;
    if (move.captured != 0) position.entryOf(move.captured).square = to;
    mover.square = from;
    board[from] = move.mover;
}

}  // namespace tavlo
