// Pseudo-legal move generation into a node's list, in the engine's fixed order.
#pragma once

#include <cstdint>

#include "engine/search_node.h"

namespace tavlo {

// Generates the Moves of sideToMove for `node` (a record of search.nodes), writing from the
// parent's listEnd on, each scored from `base`. Answers true, without finishing the list,
// when a Move could capture the enemy king.
bool generateMoves(SearchNode& node, int16_t base);

}  // namespace tavlo
