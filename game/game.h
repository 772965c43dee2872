// The game's one record: the engine it plays with, the history, the play state, the command
// flags and the move line. Each part of game/ keeps its state here, behind its own operations.
#pragma once

#include "engine/engine.h"
#include "game/command_flags.h"
#include "game/game_history.h"
#include "game/notation.h"
#include "game/play_state.h"

namespace tavlo {

struct Game {
    Engine engine;  // the one engine of the program, reached only through its door
    GameHistory history;
    PlayState play;
    CommandFlags flags;            // 0 at program start, kept across games
    MoveLine moveLine;             // kept across games
    bool recordPieceLost;          // the last append to the record file failed
    uint32_t lastThinkingPresent;  // platform::milliseconds() when a progress report presented
};
extern Game game;

// The record as the program starts, the engine reset with it.
void resetGame();

}  // namespace tavlo
