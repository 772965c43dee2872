// The position record: the board, the piece list and the mobility weights, with the game's
// sides, castling bytes and en-passant square. The search's records are in search_node.h, and
// an Engine holds both (engine_records.h). Only engine/ and its tests name them; everyone else
// goes through engine.h.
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

    PieceEntry& entryOf(PieceId id) { return pieceList.entries[slotOf(id)]; }
    const PieceEntry& entryOf(PieceId id) const { return pieceList.entries[slotOf(id)]; }
};
static_assert(offsetof(Position, pieceList) == 128);
static_assert(offsetof(Position, mobilityWeights) == 256);

}  // namespace tavlo
