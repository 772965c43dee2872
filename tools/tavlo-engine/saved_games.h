// The engine's command line and the game's saved games: a saved game written out as PGN, and
// a position written as a saved game that the game's "C" loads.
#pragma once

#include "engine/engine.h"

namespace tavlo {

// Prints the saved game in `fileName` as PGN on standard output. A file the game would not
// load is refused with a message on standard error; answers the exit status. Uses `engine`.
int pgnCommand(Engine& engine, const char* fileName);
// Writes the engine's position, with an empty history, as the new saved game `fileName`; an
// existing file is never replaced. Answers the exit status.
int saveCommand(Engine& engine, const char* fileName);

}  // namespace tavlo
