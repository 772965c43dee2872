// Moves in coordinate notation: e2e4, e1g1 for castling, e7e8q for a promotion, e5d6 for
// en passant.
#pragma once

#include <string>

#include "engine/move.h"

namespace tavlo {

std::string coordinateText(const Move& move);

}  // namespace tavlo
