// The speaker through the page's audio: each delay queues a stretch of square wave at the
// timer's frequency, and an effect's closing write of the speaker state waits until no more than
// a tenth of a second of what is queued is left: every sound is heard whole and in order, and
// the program goes on during the last moment of one (the whole of a tick).
#include "platform/platform.h"
#include "platform/speaker_model.h"
#include "platform/web/web_internal.h"

namespace tavlo::platform {

namespace {

struct Speaker {
    uint8_t state = 0;  // the emulated speaker-control byte
    uint16_t divisor = 0;
};

Speaker speaker;

}  // namespace

void startTone(uint16_t divisor) {
    speaker.divisor = divisor;
    speaker.state |= SpeakerOnBits;
}

void speakerDelay(uint32_t units) {
    tavlo_web_queue_tone(soundingHz(speaker.state, speaker.divisor), units * DelayUnitSeconds);
}

uint8_t readSpeakerState() { return speaker.state; }

void writeSpeakerState(uint8_t value) {
    speaker.state = value;
    tavlo_web_wait_until_played();
}

}  // namespace tavlo::platform
