// The search's own way to take a node's Moves in selectBest's order without scanning the
// whole list for every Move: the (orderKey, index) pairs sorted once, at the node's first
// selection. During a search only the Moves it hands out change their keys (unmake sets them
// to -32768), so every answer equals a full scan's: the largest key, the later Move on ties,
// and the list's last Move once every key is -32768.
#pragma once

#include <cstdint>

#include "engine/move.h"

namespace tavlo {

struct SearchNode;
struct Search;

struct MoveOrder {
    int32_t sorted[MaxMovesPerList];  // orderKey * 65536 + index, largest last
    uint16_t size;
    bool built;
    bool runDone;  // the node's first Next, which may take a judged run in one scan, is past

    // Forget the order: the node's list or its keys are new.
    void reset() {
        built = false;
        runDone = false;
    }

    // As selectBest: counts movesLeft down, answers NoMove below 0, else the Move to try.
    MoveIndex next(Search& search, SearchNode& node);
};

}  // namespace tavlo
