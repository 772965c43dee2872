/*
 * Plays the step tables of effect_tones.h by passing each divisor and hold time to the platform's
 * speaker. An effect reads the speaker state before its first step and writes it back after its
 * last. On the web that closing write also waits for the queued sound, so it has to come last.
 */
#include "sound/speaker_effects.h"

#include "platform/platform.h"
#include "sound/effect_tones.h"

namespace tavlo {

namespace {

namespace et = effect_tones;

void playSteps(ToneSteps steps) {
    for (const ToneStep& step : steps) {
        startTone(step.divisor);
        speakerDelay(step.units);
    }
}

// Plays the steps and leaves the speaker as it found it.
void playEffect(ToneSteps steps) {
    const uint8_t before = platform::readSpeakerState();
    playSteps(steps);
    platform::writeSpeakerState(before);
}

}  // namespace

void startTone(uint16_t divisor) { platform::startTone(divisor); }

void speakerDelay(uint32_t units) { platform::speakerDelay(units); }

void tickSound() { playEffect(et::Tick); }

void clickSound() { playEffect(et::Click); }

void errorSound() { playEffect(et::Error); }

void tumbleTones() { playEffect(et::Tumble); }

void mateFanfare() {
    const uint8_t before = platform::readSpeakerState();
    for (const et::FanfarePart& part : et::MateFanfare) {
        if (part.ownEffect) {
            playEffect(part.steps);
        } else {
            playSteps(part.steps);
        }
        // Quiet because playEffect has just restored the state the fanfare began in.
        for (uint32_t i = 0; i < part.pauseWaits; ++i) speakerDelay(et::PauseWaitUnits);
    }
    platform::writeSpeakerState(before);
}

}  // namespace tavlo
