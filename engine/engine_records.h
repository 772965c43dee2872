// Everything one engine keeps: its position, its search records, the hooks it calls and the
// request that stops its search. An Engine (engine.h) holds one set for the game and one for
// its checks of saved games; the engine's parts take the set they work on, so two engines
// never share a byte. Only engine/ and its tests name these records.
#pragma once

#include <atomic>

#include "engine/engine_state.h"
#include "engine/engine_values.h"
#include "engine/search_node.h"

namespace tavlo {

struct EngineRecords {
    Position position;
    Search search;
    ProgressHooks hooks;
    std::atomic<bool> stopRequest{false};  // the one field another thread may write

    // Every record as the program starts: no position, level 4, drawScore 0, no hooks, no stop.
    void reset();
};

}  // namespace tavlo
