// Checks that a position and the records played on it are sound enough for the engine:
// generation, make and unmake read the Board and the PieceList by each other's contents, so a
// disagreement between them (from a damaged or crafted saved game) would send them outside
// their tables or round a walk that never ends.
#pragma once

#include <cstdint>

#include "engine/move.h"
#include "engine/position.h"

namespace tavlo {

// A byte that names one of the 32 slots.
constexpr bool isPieceId(uint8_t byte) { return (byte & 0x83) == 0x80; }
// One of the eleven PieceType codes.
constexpr bool isPieceType(uint8_t type) { return (type & 3) == 0 && type <= NoPiece; }
// The two values an en-passant square takes when there is none.
constexpr bool isNoEpSquare(uint8_t square) { return square == 0 || square == NoEpSquare; }

// The Board and the PieceList agree (every live entry stands on a square holding its id, every
// id on the board is live there, squares off the board are empty), both kings are live, every
// type is a PieceType, every live piece has a type its slot can hold (a king in a king's slot
// only, pawns of the slot's side and never on the first or last rank), the rights bytes use
// only the two barred bits, and a king or castling rook whose side keeps a right stands on its
// home square. `rights` holds the side to move's byte first.
bool isConsistentPosition(const Board& board, const PieceList& pieces, SideCode gameSideToMove,
                          const CastlingRights rights[2]);

// Whether `square` can be the en-passant square with `side` to move: none, or the square an
// enemy pawn has just passed with its double step (the pawn beyond it, the square and the
// pawn's starting square empty).
bool isSoundEpSquare(const Board& board, const PieceList& pieces, SideCode side, uint8_t square);

// A history record that unmake can apply without leaving its tables: real piece ids (a
// captured pawn for en passant), PieceType codes for a promotion, castling from a king's home
// square.
bool isWellFormedRecord(const Move& move);

}  // namespace tavlo
