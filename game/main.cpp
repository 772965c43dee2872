// Tavlo: a chess program for one user, with the mouse and a few keys.
#include "game/main_loop.h"

int main() {
    tavlo::resetProgram();
    return tavlo::mainLoop();
}
