// Moves are scored as they are added: a base value handed down the search path, plus the
// captured material and the mover's square-table gain. Each node also sums a mobility term.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/move.h"
#include "engine/search_node.h"
#include "engine/wrap16.h"

namespace tavlo {

// One table of 128 bytes per piece slot, indexed by Square; only the 64 squares are read.
struct SquareTableSet {
    uint8_t bytes[32][128];
};
extern const SquareTableSet SquareTables;

// The scoring step on a node record, which may be a generator's working copy: `killer` is
// the parent's killer and `movesAdded` the generation's counter. A generator may pass the
// rightsMask and the origin's flag bits it would otherwise amend at once.
inline MoveIndex addScoredMove(SearchNode& node, const uint8_t (&killer)[2], uint16_t& movesAdded,
                               MoveIndex write, Square from, Square to, PieceId mover,
                               PieceId captured, int16_t base, uint8_t rightsMask = 0,
                               uint8_t fromFlags = 0) {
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
    if (killer[0] == to && killer[1] == from) node.killerMove = write;

    // The record in two stores: to, from, captured, mover, score, searchValue; then the
    // promotion fields and prevEpSquare zero, rightsMask and orderKey.
    const uint64_t scoreBits = static_cast<uint16_t>(score);
    const uint64_t low = to | uint64_t{static_cast<uint8_t>(from | fromFlags)} << 8 |
                         uint64_t{captured} << 16 | uint64_t{mover} << 24 | scoreBits << 32 |
                         scoreBits << 48;
    const uint64_t high = uint64_t{rightsMask} << 32 | scoreBits << 48;
    std::memcpy(&search.arena.records[write], &low, 8);
    std::memcpy(reinterpret_cast<uint8_t*>(&search.arena.records[write]) + 8, &high, 8);
    ++movesAdded;
    return static_cast<MoveIndex>(write + 1);
}

// Writes a Move at `write` with its score from `base`, updates the node's sums, best static
// Move and killer Move, counts movesAdded, and answers the next write position. The squares
// come without flags; a generator amends the record afterwards for special Moves.
inline MoveIndex addMove(SearchNode& node, MoveIndex write, Square from, Square to, PieceId mover,
                         PieceId captured, int16_t base) {
    return addScoredMove(node, (&node)[-1].killer, search.movesAdded, write, from, to, mover,
                         captured, base);
}

// Adds one thirty-second of (movesLeft + destinationSum + captureSum) to the mobility term.
inline void completeMobilityTerm(SearchNode& node) {
    int16_t sum = wrap16(node.movesLeft + node.destinationSum + node.captureSum);
    node.mobilityTerm = wrap16(node.mobilityTerm + (sum >> 5));
}

}  // namespace tavlo
