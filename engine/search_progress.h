// The progress trigger: every completed generation adds its count to generatedTotal, and each
// time the total passes a multiple of 524 288 the installed hook runs (unless Silent). At each
// multiple of 65 536 a full search reads the stop request.
#pragma once

#include <cstdint>

#include "engine/engine_records.h"

namespace tavlo {

void countGenerated(EngineRecords& engine, uint16_t count);

}  // namespace tavlo
