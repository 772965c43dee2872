/*
 * Recognises whole effects in the headless tone record by comparing it with the step tables the
 * effects are defined by. One pass goes from the start, trying the effects at each position and
 * jumping past the one that matches, so no tone is counted twice. Nothing is stored between calls.
 */
#include "tests/support/effect_counts.h"

#include <vector>

#include "platform/headless/headless.h"
#include "sound/effect_tones.h"

namespace tavlo::test {

namespace {

namespace et = effect_tones;
using platform::headless::Tone;

// Whether the recorded tones from `at` on begin with the steps.
bool stepsAt(const std::vector<Tone>& t, size_t at, ToneSteps steps) {
    // Too few tones left means no match, and keeps the loop below inside the record.
    if (at + steps.size() > t.size()) return false;
    for (const ToneStep& step : steps) {
        if (t[at++] != Tone{step.divisor, step.units}) return false;
    }
    return true;
}

// A fanfare's pauses hold no tone: its parts' tones follow one another in the record.
bool fanfareAt(const std::vector<Tone>& t, size_t at) {
    for (const et::FanfarePart& part : et::MateFanfare) {
        if (!stepsAt(t, at, part.steps)) return false;
        // The next part is expected directly after this one's tones.
        at += part.steps.size();
    }
    return true;
}

}  // namespace

EffectCounts countEffects() {
    EffectCounts counts{};
    const std::vector<Tone>& t = platform::headless::tones();
    size_t i = 0;
    while (i < t.size()) {
        // Must be tried before the error sound: a fanfare opens with one, and would otherwise be
        // split into errors and other tones.
        if (fanfareAt(t, i)) {
            ++counts.fanfares;
            i += et::FanfareToneCount;
        } else if (stepsAt(t, i, et::Error)) {
            ++counts.errors;
            i += et::Error.size();
        } else if (stepsAt(t, i, et::Tick)) {
            ++counts.ticks;
            i += et::Tick.size();
        } else if (stepsAt(t, i, et::Click)) {
            ++counts.clicks;
            i += et::Click.size();
        } else {
            ++counts.otherTones;
            // Moves on by a single tone, so an effect starting right after an unknown tone is
            // still found.
            ++i;
        }
    }
    return counts;
}

// Each of these scans the whole record again.
uint32_t countTickSounds() { return countEffects().ticks; }
uint32_t countClickSounds() { return countEffects().clicks; }
uint32_t countErrorSounds() { return countEffects().errors; }
uint32_t countMateFanfares() { return countEffects().fanfares; }

}  // namespace tavlo::test
