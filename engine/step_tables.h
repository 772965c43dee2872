// The squares a king or a knight reaches in one step from each square, in the engine's order of
// directions, so that the generators and the attack test need no edge test.
#pragma once

#include <cstdint>

#include "engine/position.h"

namespace tavlo {

constexpr int KingDeltas[8] = {1, -1, 16, -16, 17, -17, -15, 15};
constexpr int KnightDeltas[8] = {18, -14, 33, -31, 14, -18, 31, -33};

struct StepTargets {
    uint8_t count;
    uint8_t squares[8];
};
struct StepTable {
    StepTargets from[128];
};

constexpr StepTable stepTable(const int (&deltas)[8]) {
    StepTable table{};
    for (unsigned square = 0; square < 128; ++square) {
        StepTargets& targets = table.from[square];
        for (const int delta : deltas) {
            const unsigned target = (square + delta) & 0xFF;
            if (isOnBoard(square) && isOnBoard(target))
                targets.squares[targets.count++] = static_cast<uint8_t>(target);
        }
    }
    return table;
}

inline constexpr StepTable KingSteps = stepTable(KingDeltas);
inline constexpr StepTable KnightSteps = stepTable(KnightDeltas);

}  // namespace tavlo
