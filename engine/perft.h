// Perft: the number of legal move sequences of a given length, counted with the engine's own
// generator, make and unmake, on the records of one engine (Engine::perft is the door's way in).
// A Move is legal when the reply's generation finds no king capture.
#pragma once

#include <cstdint>

#include "engine/engine_records.h"
#include "engine/move.h"

namespace tavlo {

constexpr int MaxPerftDepth = 11;

// Generates the root list from the game position (gameSideToMove, gameCastlingRights, the
// game's en-passant square). Answers false when the side to move could capture a king.
bool perftRoot(EngineRecords& engine);

// After perftRoot: the number of sequences of `depth` Moves (1 to MaxPerftDepth) that begin
// with root Move `index`, or -1 when that Move is illegal.
int64_t perftMove(EngineRecords& engine, MoveIndex index, int depth);

// The whole count from the game position; 0 for an illegal position.
uint64_t perft(EngineRecords& engine, int depth);

}  // namespace tavlo
