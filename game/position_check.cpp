/*
 * Decides whether a board, a piece list and move records fit together before they are used. The
 * position check runs from the board to the list and then from the list to the board, since either
 * pass alone would miss a piece known only to the other. The first mismatch ends it with false.
 */
#include "game/position_check.h"

namespace tavlo {

namespace {

constexpr Square WhiteKingHome = 0x74, BlackKingHome = 0x04;

// Home squares of the castling pieces, by side (0 White, 1 Black).
constexpr Square KingHome[2] = {WhiteKingHome, BlackKingHome};
constexpr Square KingSideRookHome[2] = {0x77, 0x07};
constexpr Square QueenSideRookHome[2] = {0x70, 0x00};

// A right is held while its barred bit is clear. The king must be home if either right is held, a
// rook only for its own side's right.
bool castlingPieceAtHome(const PieceEntry& entry, unsigned side, CastlingRights rights) {
    const bool kingSide = !(rights & KingSideBarred);
    const bool queenSide = !(rights & QueenSideBarred);
    switch (entry.type) {
        case UncastledKing:
            return !(kingSide || queenSide) || entry.square == KingHome[side];
        case KingSideRook:
            return !kingSide || entry.square == KingSideRookHome[side];
        case QueenSideRook:
            return !queenSide || entry.square == QueenSideRookHome[side];
        default:
            return true;
    }
}

}  // namespace

bool isConsistentPosition(const Board& board, const PieceList& pieces, SideCode gameSideToMove,
                          const CastlingRights rights[2]) {
    if ((rights[0] | rights[1]) & ~(KingSideBarred | QueenSideBarred) & 0xFF) return false;
    for (unsigned square = 0; square < 128; ++square) {
        const uint8_t id = board.squares[square];
        if (id == 0) continue;
        if (!isOnBoard(square) || !isPieceId(id)) return false;
        // An entry has one square, so an id standing on two squares fails here at one of them.
        if (pieces.entries[slotOf(id)].square != square) return false;
    }
    // White's byte is the first when White is to move.
    const CastlingRights sideRights[2] = {gameSideToMove == WhiteToMove ? rights[0] : rights[1],
                                          gameSideToMove == WhiteToMove ? rights[1] : rights[0]};
    for (unsigned slot = 0; slot < 32; ++slot) {
        const PieceEntry& entry = pieces.entries[slot];
        if (!isPieceType(entry.type)) return false;
        const bool live = !(entry.square & CapturedMark);
        // Slots 0 and 16 hold the kings; slot / 16 gives the side, so slot 20 is Black's.
        if (slot % 16 == 0 && !live) return false;  // a king
        if (!live) continue;
        // The square is tested first because it then indexes the board.
        if (!isOnBoard(entry.square) || board.squares[entry.square] != idOfSlot(slot)) return false;
        if (!castlingPieceAtHome(entry, slot / 16, sideRights[slot / 16])) return false;
    }
    return true;
}

bool isWellFormedRecord(const Move& move) {
    if (!isPieceId(move.mover)) return false;
    // Zero means no capture and passes here; en passant refuses it below.
    if (move.captured != 0 && !isPieceId(move.captured)) return false;
    switch (kindOf(move)) {
        case MoveKind::EnPassant:
            return move.captured != 0;
        case MoveKind::Promotion:
            return isPieceType(move.promoType) && isPieceType(move.pawnType);
        case MoveKind::CastleKingSide:
        case MoveKind::CastleQueenSide:
            return fromSquare(move) == WhiteKingHome || fromSquare(move) == BlackKingHome;
        default:
            return true;
    }
}

}  // namespace tavlo
