// Moves are scored as they are generated: a base value handed down the search path, plus the
// captured material and the mover's square-table gain. Each node also sums a mobility term.
#pragma once

#include <cstdint>

#include "engine/move.h"
#include "engine/search_node.h"
#include "engine/wrap16.h"

namespace tavlo {

// One table of 128 bytes per piece slot, indexed by Square; only the 64 squares are read.
struct SquareTableSet {
    uint8_t bytes[32][128];
};
extern const SquareTableSet SquareTables;

// Adds one thirty-second of (movesLeft + destinationSum + captureSum) to the mobility term.
inline void completeMobilityTerm(SearchNode& node) {
    int16_t sum = wrap16(node.movesLeft + node.destinationSum + node.captureSum);
    node.mobilityTerm = wrap16(node.mobilityTerm + (sum >> 5));
}

}  // namespace tavlo
