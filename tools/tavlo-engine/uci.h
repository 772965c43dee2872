// The engine as a UCI engine on a pair of streams.
#pragma once

#include <istream>
#include <ostream>

namespace tavlo {

// Reads commands until "quit" or the end of the input; answers 0.
int runUci(std::istream& in, std::ostream& out);

}  // namespace tavlo
