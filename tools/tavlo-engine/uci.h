// The engine as a UCI engine on a pair of streams.
#pragma once

#include <istream>
#include <ostream>

namespace tavlo {

// Reads commands until "quit" or the end of the input. Answers 0 when every line reached `out`,
// else the errno of the first that did not (EIO when the stream set none); the session goes on
// regardless. Searches go no deeper than `highestLevel` (2 to 12), whatever the commands ask:
// the fuzz target keeps them cheap so.
int runUci(std::istream& in, std::ostream& out, int highestLevel = 12);

}  // namespace tavlo
