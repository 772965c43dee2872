// Plays one sound through the SDL speaker and reports how long the call took:
// sdl_audio_play tone|high|error|fanfare  ->  "elapsed_us <n>"
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "sound/speaker_effects.h"

using namespace tavlo;

int main(int argc, char** argv) {
    // A wrong count or an unknown sound name exits with 2 before the elapsed line is printed.
    if (argc != 2) return 2;
    const auto start = std::chrono::steady_clock::now();
    if (std::strcmp(argv[1], "tone") == 0 || std::strcmp(argv[1], "high") == 0) {
        // Kept so that writing it back ends the tone and leaves the speaker as it was found.
        const uint8_t before = platform::readSpeakerState();
        // The divisor sets the pitch: 1193182 / 2711 is about 440 Hz, and 1193182 / 36 about 33
        // kHz, beyond hearing.
        platform::startTone(argv[1][0] == 't' ? 2711 : 36);
        platform::speakerDelay(100000);
        platform::writeSpeakerState(before);
    } else if (std::strcmp(argv[1], "error") == 0) {
        errorSound();
    } else if (std::strcmp(argv[1], "fanfare") == 0) {
        mateFanfare();
    } else {
        return 2;
    }
    // Taken after the sound call returns, so any waiting inside it is included.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("elapsed_us %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
    return 0;
}
