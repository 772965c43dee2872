// The engine's inner entry: runEngine with an EngineMode byte on one engine's records, the one
// place where the modes are decoded. Outside the engine, engine.h's operations stand for it.
#pragma once

#include <cstdint>

#include "engine/engine_records.h"
#include "engine/move.h"
#include "engine/search_node.h"

namespace tavlo {

// CheckTest: answers whether the king of sideToMove is attacked. PlayMove: makes `move` at
// the root and answers false. A search: leaves bestMove, bestScore and legalCount in the
// root node (and its list in the arena) and answers whether legalCount is 0.
bool runEngine(EngineRecords& engine, uint8_t mode, Move* move = nullptr);

// Whether the reply to this root Move could capture a king in the last search.
bool isIllegalAtRoot(const Search& search, MoveIndex index);

}  // namespace tavlo
