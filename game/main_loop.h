// The program's outermost loop: one game per pass, until the user quits.
#pragma once

namespace tavlo {

// Plays games one after another; a restart begins the next, a quit ends the run. Answers the
// exit status, 0.
int mainLoop();
// The initial position and the whole screen of a new game.
void setUpNewGame();

}  // namespace tavlo
