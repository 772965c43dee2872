// Making and taking back a Move in place, on an engine's position and on the castling rights
// and en-passant square of the node whose list holds it.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/move.h"
#include "engine/search_node.h"

namespace tavlo {

// Applies the Move; answers the node's mobilityTerm plus the Move's score.
int16_t makeMove(Position& position, SearchNode& node, const Move& move);
// Takes back the Move last made at the node and sets its orderKey to -32768.
void unmakeMove(Position& position, SearchNode& node, Move& move);

}  // namespace tavlo
