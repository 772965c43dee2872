/*
 * Three tests that answer yes or no and change nothing. The main one goes over the position twice,
 * from board to list and then from list to board, because either pass alone would miss an id or an
 * entry that the other side lacks. The other two check the en-passant square and a single move
 * record. The en-passant test looks the pawn up in the list by its board id, so it relies on the
 * two agreeing.
 */
#include "engine/position_check.h"

namespace tavlo {

namespace {

constexpr Square WhiteKingHome = 0x74, BlackKingHome = 0x04;

// Home squares of the castling pieces, by side (0 White, 1 Black).
constexpr Square KingHome[2] = {WhiteKingHome, BlackKingHome};
constexpr Square KingSideRookHome[2] = {0x77, 0x07};
constexpr Square QueenSideRookHome[2] = {0x70, 0x00};
constexpr PieceType OwnPawn[2] = {WhitePawn, BlackPawn};

// The rights bits are bars, so a clear bit keeps the right. With 0x80 only the queen side is left:
// White's king must be on 0x74 and its a-rook on 0x70, while the h-rook may stand anywhere. A
// castled king passes only when both wings are barred.
bool castlingPieceAtHome(const PieceEntry& entry, unsigned side, CastlingRights rights) {
    const bool kingSide = !(rights & KingSideBarred);
    const bool queenSide = !(rights & QueenSideBarred);
    switch (entry.type) {
        case UncastledKing: return !(kingSide || queenSide) || entry.square == KingHome[side];
        case CastledKing: return !(kingSide || queenSide);
        case KingSideRook: return !kingSide || entry.square == KingSideRookHome[side];
        case QueenSideRook: return !queenSide || entry.square == QueenSideRookHome[side];
        default: return true;
    }
}

// The types a live piece of the slot can have: slots keep their kind (king, queen, rooks,
// knights, bishops), and a pawn's slot holds the side's pawn or what it was promoted to.
bool slotHolds(unsigned slot, uint8_t type) {
    const unsigned side = slot / 16;
    // The remainder folds Black's slots onto White's: slot 18 is Black's a-rook, case 2.
    switch (slot % 16) {
        case 0: return type == UncastledKing || type == CastledKing;
        case 1: return type == Queen;
        case 2: return type == QueenSideRook || type == Rook;
        case 3: return type == KingSideRook || type == Rook;
        case 4:
        case 5: return type == Knight;
        case 6:
        case 7: return type == Bishop;
        default:
            return type == OwnPawn[side] || type == Queen || type == Rook || type == Knight ||
                   type == Bishop;
    }
}

bool onFirstOrLastRank(Square square) { return (square >> 4) == 0 || (square >> 4) == 7; }

}  // namespace

bool isConsistentPosition(const Board& board, const PieceList& pieces, SideCode gameSideToMove,
                          const CastlingRights rights[2]) {
    if ((rights[0] | rights[1]) & ~(KingSideBarred | QueenSideBarred) & 0xFF) return false;
    for (unsigned square = 0; square < 128; ++square) {
        const uint8_t id = board.squares[square];
        if (id == 0) continue;
        // The id is tested before slotOf turns it into an index: 0x84 gives slot 1, but 0x04 would
        // wrap to a number far past the 32 entries.
        if (!isOnBoard(square) || !isPieceId(id)) return false;
        // A captured entry fails here, since its square has bit 7 set and the loop stays below
        // 128; so does an id found on a second square.
        if (pieces.entries[slotOf(id)].square != square) return false;
    }
    // White's byte is the first when White is to move.
    const CastlingRights sideRights[2] = {gameSideToMove == WhiteToMove ? rights[0] : rights[1],
                                          gameSideToMove == WhiteToMove ? rights[1] : rights[0]};
    for (unsigned slot = 0; slot < 32; ++slot) {
        const PieceEntry& entry = pieces.entries[slot];
        if (!isPieceType(entry.type)) return false;
        const bool live = !(entry.square & CapturedMark);
        if (slot % 16 == 0 && !live) return false;  // a king
        if (!live) continue;
        // Two live entries on one square cannot both pass, because the board holds a single id
        // there.
        if (!isOnBoard(entry.square) || board.squares[entry.square] != idOfSlot(slot)) return false;
        if (!slotHolds(slot, entry.type)) return false;
        if (isPawnType(entry.type) && onFirstOrLastRank(entry.square)) return false;
        if (!castlingPieceAtHome(entry, slot / 16, sideRights[slot / 16])) return false;
    }
    return true;
}

bool isSoundEpSquare(const Board& board, const PieceList& pieces, SideCode side, uint8_t square) {
    if (isNoEpSquare(square)) return true;
    // White captures onto the sixth rank (row 2), Black onto the third (row 5).
    const bool white = side == WhiteToMove;
    if (!isOnBoard(square) || (square >> 4) != (white ? 2 : 5)) return false;
    // With White to move and 0x24 (e6), the pawn must be on 0x34 (e5) and 0x14 (e7) must be empty.
    // The row test above keeps both squares on the board.
    const Square pawnSquare = white ? square + 16 : square - 16;
    const Square startSquare = white ? square - 16 : square + 16;
    const PieceId pawn = board.squares[pawnSquare];
    if (board.squares[square] != 0 || board.squares[startSquare] != 0 || !isPieceId(pawn))
        return false;
    if (colourOf(pawn) != (white ? 1u : 0u)) return false;
    return pieces.entries[slotOf(pawn)].type == (white ? BlackPawn : WhitePawn);
}

bool isWellFormedRecord(const Move& move) {
    if (!isPieceId(move.mover)) return false;
    if (move.captured != 0 && !isPieceId(move.captured)) return false;
    switch (kindOf(move)) {
        // A captured id of 0 means no capture and passes for the other kinds, but en passant has
        // to name its victim.
        case MoveKind::EnPassant: return move.captured != 0;
        case MoveKind::Promotion: return isPieceType(move.promoType) && isPieceType(move.pawnType);
        case MoveKind::CastleKingSide:
        case MoveKind::CastleQueenSide:
            return fromSquare(move) == WhiteKingHome || fromSquare(move) == BlackKingHome;
        default: return true;
    }
}

}  // namespace tavlo
