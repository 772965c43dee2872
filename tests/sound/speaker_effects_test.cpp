/*
 * Plays each speaker effect on the headless platform and compares the recorded tones, their
 * divisors and lengths in delay units, with expected values. It also checks each effect's total
 * time, pauses included, and that the speaker state found before an effect is put back after it.
 * The last test plays effects back to back and has the counting helpers tell them apart from the
 * tones alone. The tone record grows until it is reset, so the fixture clears it before each test.
 */
#include "sound/speaker_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "tests/support/effect_counts.h"

namespace tavlo {
namespace {

namespace headless = platform::headless;
using headless::Tone;

class SpeakerEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

TEST_F(SpeakerEffectsTest, TumbleTonesJumpThroughTheirHundredDivisors) {
    tumbleTones();
    const std::vector<Tone>& t = headless::tones();
    ASSERT_EQ(t.size(), 100u);
    // The values follow d[i + 1] = 2 * d[i] - (198 - 2 * i), less 65535 when the result is larger.
    // So 3800 gives 7600 - 198 = 7402, and 57852 gives 115704 - 190 - 65535 = 49979.
    const uint16_t first[] = {3800, 7402, 14608, 29022, 57852, 49979, 34235, 2749};
    const uint16_t last[] = {909, 1808, 3608, 7210, 14416, 28830};
    for (size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(t[i].divisor, first[i]) << i;
    // The six values cover indices 94 to 99, the end of the record.
    for (size_t i = 0; i < std::size(last); ++i) EXPECT_EQ(t[94 + i].divisor, last[i]) << i;
    for (const Tone& tone : t) {
        EXPECT_EQ(tone.units, 4000u);
        EXPECT_GE(tone.divisor, 909);
        EXPECT_LE(tone.divisor, 57852);
    }
}

TEST_F(SpeakerEffectsTest, FanfareEndsWithASweepOfTwoHundredStepsAndBlips) {
    mateFanfare();
    const std::vector<Tone>& t = headless::tones();
    // Two error sounds of 32 tones, the hundred tumble tones, then 200 pairs of step and blip: 564
    // in all.
    ASSERT_EQ(t.size(), 32u + 32u + 100u + 400u);
    const size_t sweep = t.size() - 400;
    for (size_t k = 1; k <= 200; ++k) {
        // The sweep starts at index 164. For k = 1 the step is t[164] with divisor 20, and for k =
        // 200 it is t[562] with divisor 4000; each blip follows its step.
        EXPECT_EQ(t[sweep + 2 * (k - 1)], (Tone{static_cast<uint16_t>(20 * k), 4200})) << k;
        EXPECT_EQ(t[sweep + 2 * (k - 1) + 1], (Tone{200, 50})) << k;
    }
    // The pauses between the error sounds belong to no tone: the speaker is off.
    EXPECT_EQ(t[31], (Tone{36, 700}));
    // Index 63 is the last tone of the second error sound. Its 700 units would be more if the
    // pause after it had been added.
    EXPECT_EQ(t[63], (Tone{36, 700}));
}

TEST_F(SpeakerEffectsTest, ErrorSoundIsSixteenPulses) {
    errorSound();
    const std::vector<Tone>& t = headless::tones();
    ASSERT_EQ(t.size(), 32u);
    // Each pulse is an audible tone and a gap at divisor 36. Sixteen pairs of 1100 + 700 units
    // make 28800, the length expected of the whole effect.
    for (size_t i = 0; i < 32; i += 2) {
        EXPECT_EQ(t[i], (Tone{400, 1100}));
        EXPECT_EQ(t[i + 1], (Tone{36, 700}));
    }
}

struct Effect {
    const char* name;
    void (*play)();
    // In delay units, counting silence as well as tones.
    uint64_t length;
};

const Effect Effects[] = {
    {"tick", tickSound, 2409},       {"click", clickSound, 300},
    {"error", errorSound, 28800},    {"fanfare", mateFanfare, 1471440},
    {"tumble", tumbleTones, 400000},
};

TEST_F(SpeakerEffectsTest, EachEffectLastsItsLengthAndRestoresTheSpeaker) {
    for (const Effect& e : Effects) {
        // The starting states cover the two low bits, which a tone sets, both clear and already
        // set, with and without other bits.
        for (uint8_t before : {uint8_t{0x00}, uint8_t{0x03}, uint8_t{0x4C}, uint8_t{0xFF}}) {
            headless::reset();
            // Has to follow the reset, which sets the state to 0.
            platform::writeSpeakerState(before);
            e.play();
            EXPECT_EQ(headless::totalDelayUnits(), e.length) << e.name;
            EXPECT_EQ(headless::speakerState(), before) << e.name << " from " << int(before);
        }
    }
}

TEST_F(SpeakerEffectsTest, EffectCountsTellTheEffectsApart) {
    tickSound();
    errorSound();
    clickSound();
    mateFanfare();
    errorSound();
    tickSound();
    // A lone tone that fits no effect, to be counted apart.
    platform::startTone(1234);
    const test::EffectCounts c = test::countEffects();
    EXPECT_EQ(c.ticks, 2u);
    EXPECT_EQ(c.clicks, 1u);
    EXPECT_EQ(c.errors, 2u);  // the fanfare's own two are not counted
    EXPECT_EQ(c.fanfares, 1u);
    EXPECT_EQ(c.otherTones, 1u);
    EXPECT_EQ(test::countErrorSounds(), 2u);
}

}  // namespace
}  // namespace tavlo
