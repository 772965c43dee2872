// The speaker, synthesised: a square wave at the timer's frequency for as long as the program
// waits, queued to the audio device. An effect's closing write of the speaker state waits until
// everything queued has been played, so every sound is heard before the program goes on.
#include <SDL.h>

#include <cmath>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/speaker_model.h"

namespace tavlo::platform {

using sdl::SampleRate;

namespace {

constexpr double Amplitude = 6000.0;  // of 32767: clearly heard, never loud
constexpr int DeviceSamples = 480;    // 10 ms at 48 kHz
constexpr size_t ChunkSamples = 2048;

struct Speaker {
    bool opened = false;  // an attempt to open the device was made
    SDL_AudioDeviceID device = 0;
    int rate = SampleRate;
    int deviceSamples = DeviceSamples;
    uint8_t state = 0;  // the emulated speaker-control byte
    uint16_t divisor = 0;
    double phase = 0.0;        // of the square wave, in cycles
    double sampleCarry = 0.0;  // part of a sample owed by the previous delay
    bool queued = false;       // audio was queued since the last wait
    int16_t chunk[ChunkSamples];
};

Speaker speaker;

bool audioReady() {
    if (!speaker.opened) {
        speaker.opened = true;
        if (!sdl::startSubsystems(SDL_INIT_AUDIO)) return false;
        SDL_AudioSpec want{};
        want.freq = SampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = DeviceSamples;
        SDL_AudioSpec have{};
        speaker.device =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (speaker.device == 0) return false;  // no sound: effects are skipped
        speaker.rate = have.freq;
        speaker.deviceSamples = have.samples;
        SDL_PauseAudioDevice(speaker.device, 0);
    }
    return speaker.device != 0;
}

// The integral from phase 0 to `x` cycles of a square wave that is +1 for the first half of
// each cycle and -1 for the second.
double squareIntegral(double x) {
    const double u = x - std::floor(x);
    return u < 0.5 ? u : 1.0 - u;
}

void queueSamples(size_t count) {
    const double hz = soundingHz(speaker.state, speaker.divisor);
    const bool sounding = hz > 0.0;
    const double step = hz / speaker.rate;  // cycles per sample, below one half when sounding
    while (count > 0) {
        const size_t n = count < ChunkSamples ? count : ChunkSamples;
        for (size_t i = 0; i < n; ++i) {
            if (!sounding) {
                speaker.chunk[i] = 0;
                continue;
            }
            // The wave's mean over the sample's interval: edges fall between samples smoothly,
            // which keeps high tones clean.
            const double next = speaker.phase + step;
            const double mean = (squareIntegral(next) - squareIntegral(speaker.phase)) / step;
            speaker.chunk[i] = static_cast<int16_t>(std::lround(Amplitude * mean));
            speaker.phase = next - std::floor(next);
        }
        SDL_QueueAudio(speaker.device, speaker.chunk, static_cast<Uint32>(n * sizeof(int16_t)));
        count -= n;
    }
    speaker.queued = true;
}

void waitUntilPlayed() {
    if (!speaker.queued) return;
    // A device that stops playing (unplugged, say) must not hold the program: the wait ends
    // a little after the queued sound should have finished, whatever the device says.
    const Uint32 queuedMs =
        SDL_GetQueuedAudioSize(speaker.device) / sizeof(int16_t) * 1000 / speaker.rate;
    const Uint64 giveUp = SDL_GetTicks64() + queuedMs + 500;
    while (SDL_GetQueuedAudioSize(speaker.device) > 0) {
        if (SDL_GetAudioDeviceStatus(speaker.device) != SDL_AUDIO_PLAYING ||
            SDL_GetTicks64() > giveUp) {
            SDL_ClearQueuedAudio(speaker.device);
            break;
        }
        SDL_Delay(1);
    }
    // The device still holds its last buffer; let that play out too.
    SDL_Delay(static_cast<Uint32>(1000 * speaker.deviceSamples / speaker.rate + 1));
    speaker.queued = false;
}

}  // namespace

void startTone(uint16_t divisor) {
    speaker.divisor = divisor;
    speaker.state |= SpeakerOnBits;
}

void speakerDelay(uint32_t units) {
    if (!audioReady()) return;
    const double samples = units * DelayUnitSeconds * speaker.rate + speaker.sampleCarry;
    const double whole = std::floor(samples);
    speaker.sampleCarry = samples - whole;
    queueSamples(static_cast<size_t>(whole));
}

uint8_t readSpeakerState() { return speaker.state; }

void writeSpeakerState(uint8_t value) {
    speaker.state = value;
    if (speaker.device != 0) waitUntilPlayed();
}

}  // namespace tavlo::platform
