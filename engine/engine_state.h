// The engine's own records: the position (with the game's sides, castling bytes and
// en-passant square) here, the search in search_node.h. Only engine/ and its tests name them;
// everyone else goes through engine.h.
#pragma once

#include <cstddef>

#include "engine/position.h"

namespace tavlo {

struct Position {
    Board board;
    PieceList pieceList;
    MobilityWeights mobilityWeights;
    SideCode sideToMove;                   // the engine's working copy
    SideCode gameSideToMove;               // the side to move in the game
    CastlingRights gameCastlingRights[2];  // side to move's byte first
    uint8_t epSquare;                      // the game's en-passant square; 0 or NoEpSquare for none
};
static_assert(offsetof(Position, pieceList) == 128);
static_assert(offsetof(Position, mobilityWeights) == 256);

extern Position position;

inline PieceEntry& entryOf(PieceId id) { return position.pieceList.entries[slotOf(id)]; }

}  // namespace tavlo
