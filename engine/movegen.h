// Pseudo-legal move generation into a node's list, in the engine's fixed order.
#pragma once

#include <cstdint>

#include "engine/engine_records.h"
#include "engine/search_node.h"

namespace tavlo {

// Generates the Moves of the engine's sideToMove for `node` (a record of its search.nodes),
// writing from the parent's listEnd on, each scored from `base`. Answers true, without finishing
// the list, when a Move could capture the enemy king.
bool generateMoves(EngineRecords& engine, SearchNode& node, int16_t base);

// What generateMoves would find for the node's list, found without writing the list: whether a
// Move could capture the enemy king, else the number of Moves and the node's bestStatic after.
// Nothing is counted or changed.
struct ListSummary {
    bool kingCaptured;
    uint16_t moveCount;
    int16_t bestStatic;
};
ListSummary summarizeMoves(EngineRecords& engine, const SearchNode& node, int16_t base);

}  // namespace tavlo
