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

// The Board and the PieceList agree (every live entry stands on a square holding its id, every
// id on the board is live there, squares off the board are empty), both kings are live, every
// type is a PieceType, the rights bytes use only the two barred bits, and a king or castling
// rook whose side keeps a right stands on its home square. `rights` holds the side to move's
// byte first.
bool isConsistentPosition(const Board& board, const PieceList& pieces, SideCode gameSideToMove,
                          const CastlingRights rights[2]);

// A history record that make and unmake can apply without leaving their tables: real piece
// ids (a captured pawn for en passant), PieceType codes for a promotion, castling from a
// king's home square.
bool isWellFormedRecord(const Move& move);

}  // namespace tavlo
