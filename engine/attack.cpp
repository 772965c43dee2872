#include "engine/attack.h"

#include <initializer_list>

namespace tavlo {

namespace {

// Follows one ray from `square`; answers whether its first piece is an enemy of one of the
// two attacking types.
inline bool rayAttacks(Square square, int delta, PieceId king, uint8_t typeA, uint8_t typeB) {
    unsigned target = square;
    for (int step = 0; step < 7; ++step) {
        target = (target + delta) & 0xFF;
        if (!isOnBoard(target)) return false;
        PieceId piece = position.board.squares[target];
        if (piece == 0) continue;
        if (sameSide(piece, king)) return false;
        uint8_t type = entryOf(piece).type;
        return type == typeA || type == typeB;
    }
    return false;
}

inline bool rookLineAttacks(Square square, int delta, PieceId king) {
    unsigned target = square;
    for (int step = 0; step < 7; ++step) {
        target = (target + delta) & 0xFF;
        if (!isOnBoard(target)) return false;
        PieceId piece = position.board.squares[target];
        if (piece == 0) continue;
        if (sameSide(piece, king)) return false;
        uint8_t type = entryOf(piece).type;
        return type == KingSideRook || type == QueenSideRook || type == Rook || type == Queen;
    }
    return false;
}

inline bool holdsEnemy(unsigned target, PieceId king, uint8_t type) {
    target &= 0xFF;
    if (!isOnBoard(target)) return false;
    PieceId piece = position.board.squares[target];
    return piece != 0 && !sameSide(piece, king) && entryOf(piece).type == type;
}

}  // namespace

bool isAttacked(Square square, PieceId king) {
    for (int delta : {1, -1, 16, -16})
        if (rookLineAttacks(square, delta, king)) return true;
    for (int delta : {15, 17, -15, -17})
        if (rayAttacks(square, delta, king, Bishop, Queen)) return true;
    for (int delta : {18, -14, 33, -31, 14, -18, 31, -33})
        if (holdsEnemy(square + delta, king, Knight)) return true;
    if (king == 0x80)
        return holdsEnemy(square - 15, king, BlackPawn) || holdsEnemy(square - 17, king, BlackPawn);
    return holdsEnemy(square + 17, king, WhitePawn) || holdsEnemy(square + 15, king, WhitePawn);
}

}  // namespace tavlo
