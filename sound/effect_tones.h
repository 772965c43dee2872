// The speaker effects as data: each is a sequence of steps, a tone started at a timer divisor
// and held for a number of delay units. speaker_effects.cpp plays these sequences; the tests
// recognise them in the tones a headless run records.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlo {

// startTone(divisor), then speakerDelay(units).
struct ToneStep {
    uint16_t divisor;
    uint32_t units;
};

using ToneSteps = std::span<const ToneStep>;

namespace effect_tones {

// A short low tone, 175 Hz.
inline constexpr std::array<ToneStep, 1> Tick{{{6818, 2409}}};

// A short higher tone, 1458.7 Hz.
inline constexpr std::array<ToneStep, 1> Click{{{818, 300}}};

// 16 pulses of 2983 Hz, each followed by a gap at 33 144 Hz, above hearing.
constexpr size_t ErrorPulses = 16;
inline constexpr std::array<ToneStep, 2 * ErrorPulses> Error = [] {
    std::array<ToneStep, 2 * ErrorPulses> steps{};
    for (size_t i = 0; i < steps.size(); i += 2) {
        steps[i] = {400, 1100};
        steps[i + 1] = {36, 700};
    }
    return steps;
}();

// 100 tones: from 2000, take away 100, 99, ... 1 in turn and rotate the 16 bits left by one
// after each, which throws the pitch between low and middle.
inline constexpr std::array<ToneStep, 100> Tumble = [] {
    std::array<ToneStep, 100> steps{};
    uint16_t v = 2000;
    for (size_t i = 0; i < steps.size(); ++i) {
        v = std::rotl(static_cast<uint16_t>(v - (steps.size() - i)), 1);
        steps[i] = {v, 4000};
    }
    return steps;
}();

// A falling sweep from 59 659 Hz to 298 Hz in 200 steps, each followed by a short 5966 Hz blip.
constexpr size_t SweepSteps = 200;
inline constexpr std::array<ToneStep, 2 * SweepSteps> Sweep = [] {
    std::array<ToneStep, 2 * SweepSteps> steps{};
    for (size_t k = 1; k <= SweepSteps; ++k) {
        steps[2 * (k - 1)] = {static_cast<uint16_t>(20 * k), 4200};
        steps[2 * k - 1] = {200, 50};
    }
    return steps;
}();

// One part of the mate fanfare: its steps, played as an effect of their own (the speaker is put
// back as the fanfare found it, silent, so the pause after them is quiet) or straight on, then
// `pauseWaits` waits of PauseWaitUnits.
struct FanfarePart {
    ToneSteps steps;
    bool ownEffect;
    uint32_t pauseWaits;
};
constexpr uint32_t PauseWaitUnits = 8192;

// Checkmate: two error sounds with pauses, the tumbling tones and the sweep.
inline constexpr std::array<FanfarePart, 4> MateFanfare{{
    {Error, true, 10},
    {Error, true, 10},
    {Tumble, true, 0},
    {Sweep, false, 0},
}};

// Tones in the whole fanfare, as a headless run records them.
constexpr size_t FanfareToneCount = [] {
    size_t n = 0;
    for (const FanfarePart& part : MateFanfare) n += part.steps.size();
    return n;
}();

constexpr uint32_t lengthOf(ToneSteps steps) {
    uint32_t units = 0;
    for (const ToneStep& step : steps) units += step.units;
    return units;
}

constexpr uint32_t fanfareLength() {
    uint32_t units = 0;
    for (const FanfarePart& part : MateFanfare)
        units += lengthOf(part.steps) + part.pauseWaits * PauseWaitUnits;
    return units;
}

// How long each effect lasts, in delay units.
static_assert(lengthOf(Tick) == 2409 && lengthOf(Click) == 300 && lengthOf(Error) == 28800);
static_assert(fanfareLength() == 1471440);

}  // namespace effect_tones

}  // namespace tavlo
