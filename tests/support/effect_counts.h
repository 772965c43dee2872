// The speaker effects found in the tones a headless run recorded.
#pragma once

#include <cstdint>

namespace tavlo::test {

// Whole effects in the tone record, scanned from the start; the two error sounds inside a mate
// fanfare belong to the fanfare and are not counted as error sounds.
struct EffectCounts {
    uint32_t ticks;
    uint32_t clicks;
    uint32_t errors;
    uint32_t fanfares;
    uint32_t otherTones;  // tones that belong to none of the effects
};
EffectCounts countEffects();
uint32_t countTickSounds();
uint32_t countClickSounds();
uint32_t countErrorSounds();
uint32_t countMateFanfares();

}  // namespace tavlo::test
