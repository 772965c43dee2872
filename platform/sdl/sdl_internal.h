// What the parts of the SDL platform share: starting SDL once, and the audio device's rate.
#pragma once

namespace tavlo::platform::sdl {

// The rate asked of the audio device (a device may choose another).
constexpr int SampleRate = 48000;

// Starts the SDL subsystems in `flags` once; answers whether they are running.
bool startSubsystems(unsigned flags);

}  // namespace tavlo::platform::sdl
