// The speaker as the program drives it, the same for every implementation that makes sound: the
// length of a delay unit, the bits of the speaker-state byte that let the tone out, and the
// pitch that a state and a timer divisor give.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tavlo::platform {

// The program times its sounds in reads of the speaker's control port. Such a read goes out
// over the slow expansion bus, which took about a microsecond on the machines the program was
// written for, whatever the speed of the processor; that is the length of one unit here.
constexpr double DelayUnitSeconds = 1e-6;
constexpr uint8_t SpeakerOnBits = 0x03;  // timer gate and speaker data
// Tones above hearing are played as silence rather than folded back into audible noise.
constexpr double HighestAudibleHz = 20000.0;

// The pitch the speaker sounds in `state` with the timer at `divisor`; 0 when it is silent.
constexpr double soundingHz(uint8_t state, uint16_t divisor) {
    if ((state & SpeakerOnBits) != SpeakerOnBits || divisor == 0) return 0.0;
    const double hz = PitClock / static_cast<double>(divisor);
    return hz <= HighestAudibleHz ? hz : 0.0;
}

}  // namespace tavlo::platform
