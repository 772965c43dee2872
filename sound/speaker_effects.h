// The program's sounds: short sequences of square-wave tones and waits on the speaker. Each
// effect plays to its end before it returns and leaves the speaker in the state it found. They
// only sound: the caller shows the screen first when what it drew should be seen meanwhile.
#pragma once

#include <cstdint>

namespace tavlo {

// Programs the tone generator for divisor d (frequency platform::PitClock / d) and switches
// the speaker on.
void startTone(uint16_t divisor);
// Waits for n delay units.
void speakerDelay(uint32_t units);

// A short low tone: turns, board clicks, before a search.
void tickSound();
// A short higher tone: screen buttons.
void clickSound();
// An audible tone chopped into 16 pulses: every refused action and failed file operation.
void errorSound();
// 100 tones jumping between low and middle pitches; part of mateFanfare.
void tumbleTones();
// Two error sounds with pauses, the tumbling tones and a falling sweep: checkmate.
void mateFanfare();

}  // namespace tavlo
