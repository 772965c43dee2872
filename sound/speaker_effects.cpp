#include "sound/speaker_effects.h"

#include "platform/platform.h"

namespace tavlo {

namespace {

// Runs one effect's steps and leaves the speaker as the effect found it.
template <typename Steps>
void playEffect(Steps steps) {
    const uint8_t before = platform::readSpeakerState();
    steps();
    platform::writeSpeakerState(before);
}

void errorSteps() {
    for (int i = 0; i < 16; ++i) {
        startTone(400);  // 2983 Hz
        speakerDelay(1100);
        startTone(36);  // 33 144 Hz, above hearing: the gap between pulses
        speakerDelay(700);
    }
}

void tumbleSteps() {
    uint16_t v = 2000;
    for (uint16_t k = 100; k >= 1; --k) {
        v = static_cast<uint16_t>(v - k);
        v = static_cast<uint16_t>((v << 1) | (v >> 15));  // rotate left within 16 bits
        startTone(v);
        speakerDelay(4000);
    }
}

}  // namespace

void startTone(uint16_t divisor) { platform::startTone(divisor); }

void speakerDelay(uint32_t units) { platform::speakerDelay(units); }

void tickSound() {
    playEffect([] {
        startTone(6818);  // 175 Hz
        speakerDelay(2409);
    });
}

void clickSound() {
    playEffect([] {
        startTone(818);  // 1458.7 Hz
        speakerDelay(300);
    });
}

void errorSound() { playEffect(errorSteps); }

void tumbleTones() { playEffect(tumbleSteps); }

void mateFanfare() {
    playEffect([] {
        // The error sounds restore the silence found here, so the pauses between them are quiet.
        errorSound();
        for (int i = 0; i < 10; ++i) speakerDelay(8192);
        errorSound();
        for (int i = 0; i < 10; ++i) speakerDelay(8192);
        tumbleTones();
        // A falling sweep from 59 659 Hz to 298 Hz, each step followed by a short 5966 Hz blip.
        for (uint16_t k = 1; k <= 200; ++k) {
            startTone(static_cast<uint16_t>(20 * k));
            speakerDelay(4200);
            startTone(200);
            speakerDelay(50);
        }
    });
}

}  // namespace tavlo
