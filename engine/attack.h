// Whether any piece of the side opposite to `king` attacks `square`.
#pragma once

#include "engine/engine_state.h"
#include "engine/position.h"

namespace tavlo {

// `king` is 0x80 (White defends) or 0xC0 (Black defends). Kings never count as attackers.
bool isAttacked(const Position& position, Square square, PieceId king);

}  // namespace tavlo
