// Moves are scored as they are added: a base value handed down the search path, plus the
// captured material and the mover's square-table gain. Each node also sums a mobility term.
#pragma once

#include <cstdint>

#include "engine/move.h"
#include "engine/search_node.h"

namespace tavlo {

// One table of 128 bytes per piece slot, indexed by Square.
extern const uint8_t SquareTables[32][128];

// Writes a Move at `write` with its score from `base`, updates the node's sums, best static
// Move and killer Move, counts movesAdded, and answers the next write position.
MoveIndex addMove(SearchNode& node, MoveIndex write, Square from, Square to, PieceId mover,
                  PieceId captured, int16_t base);

// Adds one thirty-second of (movesLeft + destinationSum + captureSum) to the mobility term.
void completeMobilityTerm(SearchNode& node);

}  // namespace tavlo
