// The position's types: a 0x88 board of piece ids, the 32-slot piece list, the constant
// mobility weights, the sides' bytes. The first three are also the first 384 bytes of a saved
// game, so their layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavlo {

using Square = uint8_t;    // 16 * row + file; row 0 is rank 8, file 0 the a-file
using PieceId = uint8_t;   // 0x80 + 4 * slot; bit 6 is the colour (set for Black)
using SideCode = uint8_t;  // 0xC0 White to move, 0x00 Black to move
using CastlingRights = uint8_t;

constexpr SideCode WhiteToMove = 0xC0;
constexpr SideCode BlackToMove = 0x00;

constexpr CastlingRights KingSideBarred = 0x80;
constexpr CastlingRights QueenSideBarred = 0x40;

constexpr uint8_t CapturedMark = 0x80;  // a piece entry's square once it has been captured
constexpr Square NoEpSquare = 0xAA;

enum PieceType : uint8_t {
    UncastledKing = 0x00,
    KingSideRook = 0x04,
    QueenSideRook = 0x08,
    CastledKing = 0x0C,
    Rook = 0x10,
    Queen = 0x14,
    Bishop = 0x18,
    Knight = 0x1C,
    WhitePawn = 0x20,
    BlackPawn = 0x24,
    NoPiece = 0x28,
};

struct PieceEntry {
    uint8_t square;  // CapturedMark (any value with bit 7) once captured
    uint8_t type;    // a PieceType
    int16_t value;   // material value
};
static_assert(sizeof(PieceEntry) == 4);
static_assert(offsetof(PieceEntry, value) == 2);

struct Board {
    uint8_t squares[128];  // 0 empty, else the PieceId standing there
};
static_assert(sizeof(Board) == 128);

struct PieceList {
    PieceEntry entries[32];
};
static_assert(sizeof(PieceList) == 128);

struct MobilityWeight {
    uint16_t weight;
    uint16_t unused;  // always 0
};

struct MobilityWeights {
    MobilityWeight slots[32];
};
static_assert(sizeof(MobilityWeights) == 128);

constexpr bool isOnBoard(unsigned value) { return (value & 0x88) == 0; }
constexpr unsigned colourOf(PieceId id) { return (id >> 6) & 1; }
constexpr bool sameSide(PieceId a, PieceId b) { return ((a ^ b) & 0x40) == 0; }
constexpr bool isKing(PieceId id) { return (id & 0x3F) == 0; }
constexpr PieceId kingOf(SideCode side) { return static_cast<PieceId>(side - 0x40); }
constexpr SideCode otherSide(SideCode side) { return side ^ 0xC0; }
constexpr unsigned slotOf(PieceId id) { return (id - 0x80u) / 4; }
constexpr PieceId idOfSlot(unsigned slot) { return static_cast<PieceId>(0x80 + 4 * slot); }
constexpr Square squareAt(unsigned row, unsigned file) {
    return static_cast<Square>(16 * row + file);
}
// Two squares side by side (kings there could capture each other).
constexpr bool areNeighbours(Square a, Square b) {
    switch (a - b) {
        case 1:
        case -1:
        case 15:
        case -15:
        case 16:
        case -16:
        case 17:
        case -17: return true;
        default: return false;
    }
}

// The kind of piece a type stands for, whatever its castling state or colour; None for NoPiece.
enum class PieceKind : uint8_t { King, Rook, Queen, Knight, Bishop, Pawn, None };
constexpr PieceKind kindOfType(uint8_t type) {
    switch (type) {
        case UncastledKing:
        case CastledKing: return PieceKind::King;
        case KingSideRook:
        case QueenSideRook:
        case Rook: return PieceKind::Rook;
        case Queen: return PieceKind::Queen;
        case Knight: return PieceKind::Knight;
        case Bishop: return PieceKind::Bishop;
        case WhitePawn:
        case BlackPawn: return PieceKind::Pawn;
        default: return PieceKind::None;
    }
}

constexpr bool isPawnType(uint8_t type) { return kindOfType(type) == PieceKind::Pawn; }

// The lower-case FEN letter of a piece type: k, r, q, n, b or p.
constexpr char pieceLetter(uint8_t type) {
    const PieceKind kind = kindOfType(type);
    return kind == PieceKind::None ? 'p' : "krqnbp"[static_cast<int>(kind)];
}

// A square's name: file letter a to h, rank digit 1 to 8 (row 0 is rank 8).
struct SquareName {
    char chars[3];  // the two characters and a zero
};
constexpr SquareName squareName(Square square) {
    square &= 0x77;
    return {{static_cast<char>('a' + (square & 7)), static_cast<char>('8' - (square >> 4)), 0}};
}
// The square of a two-character name such as "e4"; false when it names none.
constexpr bool parseSquare(const char* name, Square& square) {
    if (name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return false;
    square = squareAt(static_cast<unsigned>('8' - name[1]), static_cast<unsigned>(name[0] - 'a'));
    return true;
}

constexpr SideCode sideOf(PieceId id) { return colourOf(id) == 0 ? WhiteToMove : BlackToMove; }

// Material values; a pawn's depends on its file (210 to 220), a promoted one's adds its new kind's.
constexpr int16_t KingValue = 13200;
constexpr int16_t QueenValue = 2620;
constexpr int16_t RookValue = 1205;
constexpr int16_t KnightValue = 660;
constexpr int16_t BishopValue = 765;

// The entries of the initial position, in slot order (White's 16, then Black's).
extern const PieceList InitialPieceList;
extern const MobilityWeights InitialMobilityWeights;

}  // namespace tavlo
