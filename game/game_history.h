// The moves played in the game, in order, for take-back and replay. Records from historyPos to
// historyEnd - 1 were taken back and can be replayed.
#pragma once

#include <cstdint>

#include "engine/move.h"

namespace tavlo {

constexpr uint16_t HistoryCapacity = 512;

struct GameHistory {
    Move records[HistoryCapacity];
    uint16_t historyPos;  // the record the next move played fills
    uint16_t historyEnd;  // just past the last record that can be replayed
};

// Every record zero, historyPos = historyEnd = 0.
void clearHistory();
// Stores the Move at historyPos and advances. When the history is full the oldest record is
// dropped to make room, so the latest 512 moves can always be taken back.
void appendHistory(const Move& move);

}  // namespace tavlo
