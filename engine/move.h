// The 16-byte Move record (also the record of the game history and of saved games), the
// arena that holds every node's move list, and the operations on lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/position.h"

namespace tavlo {

// Flag bits carried in the spare bits 7 and 3 of a Move's squares.
constexpr uint8_t SquareFlagHigh = 0x80;
constexpr uint8_t SquareFlagLow = 0x08;
constexpr uint8_t SquareMask = 0x77;

struct Move {
    uint8_t to;            // destination, with flag bits
    uint8_t from;          // origin, with flag bits
    uint8_t captured;      // PieceId captured, 0 for none
    uint8_t mover;         // PieceId moving (the king when castling)
    int16_t score;         // the generation's score plus a castling bonus or promotion value
    int16_t searchValue;   // the search's value of the move
    int16_t promoValue;    // promotions only
    uint8_t promoType;     // promotions only
    uint8_t pawnType;      // promotions only
    uint8_t rightsMask;    // castling-right bits the move takes from the mover's side
    uint8_t prevEpSquare;  // for moves played in the game: the en-passant square before it
    int16_t orderKey;      // selection key
};
static_assert(sizeof(Move) == 16);
static_assert(offsetof(Move, score) == 4 && offsetof(Move, searchValue) == 6);
static_assert(offsetof(Move, promoValue) == 8 && offsetof(Move, promoType) == 10);
static_assert(offsetof(Move, pawnType) == 11 && offsetof(Move, rightsMask) == 12);
static_assert(offsetof(Move, prevEpSquare) == 13 && offsetof(Move, orderKey) == 14);

enum class MoveKind : uint8_t {
    Ordinary,
    DoubleStep,
    EnPassant,
    Promotion,
    CastleKingSide,
    CastleQueenSide
};

constexpr MoveKind kindOf(const Move& m) {
    if (!(m.from & SquareFlagHigh)) return MoveKind::Ordinary;
    if (!(m.to & SquareFlagHigh)) return MoveKind::DoubleStep;
    if (m.from & SquareFlagLow)
        return (m.to & SquareFlagLow) ? MoveKind::CastleQueenSide : MoveKind::CastleKingSide;
    return (m.to & SquareFlagLow) ? MoveKind::Promotion : MoveKind::EnPassant;
}

constexpr Square fromSquare(const Move& m) { return m.from & SquareMask; }
constexpr Square toSquare(const Move& m) { return m.to & SquareMask; }

// Whether two Moves make the same change when played: the fields make and unmake read.
constexpr bool playsAlike(const Move& a, const Move& b) {
    if (a.to != b.to || a.from != b.from || a.mover != b.mover || a.captured != b.captured ||
        a.rightsMask != b.rightsMask)
        return false;
    if (kindOf(a) != MoveKind::Promotion) return true;
    return a.promoType == b.promoType && a.pawnType == b.pawnType && a.promoValue == b.promoValue;
}

struct MoveSquares {
    Square from;
    Square to;
};
constexpr MoveSquares squaresOf(const Move& m) { return {fromSquare(m), toSquare(m)}; }

// A record of the arena is named by its index; 0 is none, so an all-zero node names no Move.
using MoveIndex = uint16_t;
constexpr MoveIndex NoMove = 0;
constexpr MoveIndex FirstMove = 1;

// A side has at most 16 pieces; no piece has more pseudo-legal moves than a queen in the
// centre (27), except the king with its two castlings (8 + 2) and a pawn promoting on three
// squares (12). So one list holds at most 15 * 27 + 10 = 415 Moves, and the thirteen lists
// on a search path (levels 0 to 12) at most 13 * 415 = 5395.
constexpr int MaxMovesPerList = 15 * 27 + 10;
constexpr int SearchLevels = 13;
constexpr int ArenaCapacity = SearchLevels * MaxMovesPerList;

struct MoveArena {
    Move records[ArenaCapacity + 1];  // record 0 is never used: index 0 means none
};

}  // namespace tavlo
