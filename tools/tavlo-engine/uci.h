// The engine as a UCI engine on a pair of streams.
#pragma once

#include <istream>
#include <ostream>

#include "engine/engine.h"

namespace tavlo {

// Reads commands until "quit" or the end of the input. Answers 0 when every line reached `out`,
// else the errno of the first that did not (EIO when the stream set none); the session goes on
// regardless. Searches go no deeper than `highestLevel` (2 to 12), whatever the commands ask:
// the fuzz target keeps them cheap so. The session works on `engine` alone (each position
// command resets it); only its own threads touch it while it runs.
int runUci(Engine& engine, std::istream& in, std::ostream& out, int highestLevel = 12);

}  // namespace tavlo
