// Moves are scored as they are added: a base value handed down the search path, plus the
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

// Writes a Move at `write` with its score from `base`, updates the node's sums, best static
// Move and killer Move, counts movesAdded, and answers the next write position. The squares
// come without flags; a generator amends the record afterwards for special Moves.
inline MoveIndex addMove(SearchNode& node, MoveIndex write, Square from, Square to, PieceId mover,
                         PieceId captured, int16_t base) {
    const uint8_t* table = SquareTables.bytes[slotOf(mover)];
    int16_t start = base;
    if (captured != 0) {
        int16_t value = entryOf(captured).value;
        start = wrap16(base + value);
        node.captureSum = wrap16(node.captureSum + value);
    }
    int16_t score = wrap16(start - table[from] + table[to]);
    node.mobilityTerm = wrap16(node.mobilityTerm + node.pieceWeight);
    node.destinationSum = wrap16(node.destinationSum + table[to]);
    if (score >= node.bestStatic) {
        node.bestStatic = score;
        node.bestStaticMove = write;
    }
    const SearchNode& parent = (&node)[-1];
    if (parent.killer[0] == to && parent.killer[1] == from) node.killerMove = write;

    Move& m = search.arena.records[write];
    m.to = to;
    m.from = from;
    m.captured = captured;
    m.mover = mover;
    m.score = score;
    m.searchValue = score;
    m.orderKey = score;
    m.rightsMask = 0;
    ++search.movesAdded;
    return static_cast<MoveIndex>(write + 1);
}

// Adds one thirty-second of (movesLeft + destinationSum + captureSum) to the mobility term.
inline void completeMobilityTerm(SearchNode& node) {
    int16_t sum = wrap16(node.movesLeft + node.destinationSum + node.captureSum);
    node.mobilityTerm = wrap16(node.mobilityTerm + (sum >> 5));
}

}  // namespace tavlo
