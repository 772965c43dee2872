// The synthesised speaker, recorded through SDL's disk audio driver: pitch, length and silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/speaker_model.h"

namespace {

using tavlo::platform::DelayUnitSeconds;
constexpr double Rate =
    tavlo::platform::sdl::SampleRate;  // the disk driver takes the rate asked for

double samplesOf(double units) { return units * DelayUnitSeconds * Rate; }

struct Recording {
    std::vector<int16_t> samples;
    long long elapsedMicroseconds = -1;
};

Recording record(const char* sound) {
    const std::string file = ::testing::TempDir() + "tavlo_audio_" + sound + ".raw";
    std::remove(file.c_str());
    const std::string command = std::string("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='") + file +
                                "' '" + SDL_AUDIO_PLAY + "' " + sound;
    Recording r;
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return r;
    if (std::fscanf(out, "elapsed_us %lld", &r.elapsedMicroseconds) != 1)
        r.elapsedMicroseconds = -1;
    pclose(out);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    r.samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < r.samples.size(); ++i) {
        r.samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                            (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    std::remove(file.c_str());
    return r;
}

// Stretches of sound, as [first, last] sample indices, split where at least `gap` silent samples
// lie.
std::vector<std::pair<size_t, size_t>> soundRuns(const std::vector<int16_t>& s, size_t gap) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (!runs.empty() && i - runs.back().second <= gap)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

TEST(SdlSpeaker, ATimerToneSoundsAtItsPitchForItsLength) {
    const Recording r = record("tone");
    const auto runs = soundRuns(r.samples, 100);
    ASSERT_EQ(runs.size(), 1u);
    const auto [first, last] = runs[0];
    EXPECT_NEAR(double(last - first + 1), samplesOf(100000), samplesOf(100000) * 0.01);

    // The pitch from the times at which the wave rises through zero, found between samples.
    std::vector<double> rises;
    for (size_t i = first + 1; i <= last; ++i) {
        if (r.samples[i - 1] < 0 && r.samples[i] >= 0) {
            rises.push_back(double(i - 1) +
                            double(-r.samples[i - 1]) / double(r.samples[i] - r.samples[i - 1]));
        }
    }
    ASSERT_GE(rises.size(), 40u);
    const double hz = (rises.size() - 1) * Rate / (rises.back() - rises.front());
    EXPECT_NEAR(hz, 440.0, 4.4);
    EXPECT_NEAR(hz, tavlo::platform::PitClock / 2711.0, 0.5);

    // The call returned only after the tone had played.
    EXPECT_GE(r.elapsedMicroseconds, 100000 * DelayUnitSeconds * 1e6);
}

TEST(SdlSpeaker, AToneAboveHearingIsSilence) {
    const Recording r = record("high");
    ASSERT_GE(double(r.samples.size()), samplesOf(100000));  // the delay was waited through
    EXPECT_TRUE(soundRuns(r.samples, 0).empty());
}

TEST(SdlSpeaker, TheErrorSoundIsSixteenPulsesOverItsLength) {
    const Recording r = record("error");
    const auto pulses = soundRuns(r.samples, 10);
    ASSERT_EQ(pulses.size(), 16u);
    for (const auto& [first, last] : pulses)
        EXPECT_NEAR(double(last - first + 1), samplesOf(1100), 2.0);
    // Each pulse and the silence after it take 1800 units: 28 800 for the sixteen.
    const double period = double(pulses.back().first - pulses.front().first) / 15;
    EXPECT_NEAR(period * 16, samplesOf(28800), samplesOf(28800) * 0.01);
    EXPECT_GE(r.elapsedMicroseconds, 28100 * DelayUnitSeconds * 1e6);
}

}  // namespace
