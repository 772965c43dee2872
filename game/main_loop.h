// The program's outermost loop: one game per pass, until the user quits.
#pragma once

namespace tavlo {

// Every record of the program (engine, game, display) as it starts.
void resetProgram();
// Plays games one after another; a restart begins the next, a quit ends the run. With a kept
// game's file, the first game continues that one. Answers the exit status, 0.
int mainLoop(const char* keptGame = nullptr);
// The initial position and the whole screen of a new game.
void setUpNewGame();
// Everything before a game's play loop: the graphics screen, an empty history, the new game
// set up and the mouse prepared.
void startNewGame();

}  // namespace tavlo
