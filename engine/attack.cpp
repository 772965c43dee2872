/*
 * Looks outward from the square rather than from the enemy's pieces: rays first, then knight
 * steps, then the two squares a pawn could capture from, stopping at the first attacker. Types
 * come from the piece list, so a promoted pawn counts as its new type. `king` only tells the sides
 * apart and need not stand on `square`.
 */
#include "engine/attack.h"

#include <initializer_list>

#include "engine/step_tables.h"

namespace tavlo {

namespace {

constexpr unsigned typeBit(PieceType type) { return 1u << (type >> 2); }
constexpr unsigned RankAndFileAttackers =
    typeBit(KingSideRook) | typeBit(QueenSideRook) | typeBit(Rook) | typeBit(Queen);
constexpr unsigned DiagonalAttackers = typeBit(Bishop) | typeBit(Queen);

// Follows one ray from `square`; answers whether its first piece is an enemy whose type is one
// of `attackers`.
inline bool rayAttacks(const Position& position, Square square, int delta, PieceId king,
                       unsigned attackers) {
    unsigned target = square;
    for (int step = 0; step < 7; ++step) {
        target = (target + delta) & 0xFF;
        if (!isOnBoard(target)) return false;
        PieceId piece = position.board.squares[target];
        if (piece == 0) continue;
        // The first piece met settles the ray, since it blocks whatever stands behind it.
        return !sameSide(piece, king) && (attackers >> (position.entryOf(piece).type >> 2) & 1);
    }
    return false;
}

inline bool holdsEnemy(const Position& position, unsigned target, PieceId king, uint8_t type) {
    // A step past the edge is brought back to a byte for the board test: 5 - 15 = -10 becomes
    // 0xF6.
    target &= 0xFF;
    if (!isOnBoard(target)) return false;
    PieceId piece = position.board.squares[target];
    return piece != 0 && !sameSide(piece, king) && position.entryOf(piece).type == type;
}

}  // namespace

bool isAttacked(const Position& position, Square square, PieceId king) {
    for (int delta : {1, -1, 16, -16})
        if (rayAttacks(position, square, delta, king, RankAndFileAttackers)) return true;
    for (int delta : {15, 17, -15, -17})
        if (rayAttacks(position, square, delta, king, DiagonalAttackers)) return true;
    const StepTargets& knights = KnightSteps.from[square];
    for (unsigned i = 0; i < knights.count; ++i)
        if (holdsEnemy(position, knights.squares[i], king, Knight)) return true;
    // Black pawns capture toward higher square numbers, so one attacking 0x74 stands on 0x65 or
    // 0x63.
    if (king == 0x80)
        return holdsEnemy(position, square - 15, king, BlackPawn) ||
               holdsEnemy(position, square - 17, king, BlackPawn);
    return holdsEnemy(position, square + 17, king, WhitePawn) ||
           holdsEnemy(position, square + 15, king, WhitePawn);
}

}  // namespace tavlo
