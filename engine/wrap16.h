// Scores are 16-bit values that wrap modulo 65 536; every sum, difference and negation that
// may wrap goes through wrap16 so the wrap is visible where it happens.
#pragma once

#include <cstdint>

namespace tavlo {

constexpr int16_t wrap16(int value) { return static_cast<int16_t>(value); }

}  // namespace tavlo
