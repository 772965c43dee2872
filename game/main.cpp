// Tavlo: a chess program for one user, with the mouse and a few keys.
#include "game/command_line.h"
#include "game/file_places.h"
#include "game/main_loop.h"
#include "ui/image_store.h"

int main(int argc, char** argv) {
    if (argc > 1) return tavlo::answerOptions(argc, argv);
    tavlo::resetProgram();
    // Without a single picture the window would stay blank: say why before opening it.
    if (!tavlo::imagesAvailable() && !tavlo::useInstalledFiles()) return 1;
    return tavlo::mainLoop();
}
