// What the parts of the SDL platform share: starting SDL once, and presenting the screen from
// the speaker code so that a sound never plays before what was drawn is visible.
#pragma once

namespace tavlo::platform::sdl {

// Starts the SDL subsystems in `flags` once; answers whether they are running.
bool startSubsystems(unsigned flags);
// Shows the screen if it changed and handles pending window events, as outside a poll.
void presentForSound();

}  // namespace tavlo::platform::sdl
