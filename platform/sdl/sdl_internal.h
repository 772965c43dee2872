// What the parts of the SDL platform share: starting SDL once, and presenting the screen from
// the speaker code so that a sound never plays before what was drawn is visible.
#pragma once

namespace tavlo::platform::sdl {

// The rate asked of the audio device (a device may choose another).
constexpr int SampleRate = 48000;

// Starts the SDL subsystems in `flags` once; answers whether they are running.
bool startSubsystems(unsigned flags);

}  // namespace tavlo::platform::sdl
