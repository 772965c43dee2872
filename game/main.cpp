// Tavlo: a chess program for one user, with the mouse and a few keys.
#include <cstdio>
#include <filesystem>

#include "game/main_loop.h"
#include "ui/image_store.h"

int main() {
    tavlo::resetProgram();
    // Without a single picture the window would stay blank: say why before opening it.
    if (!tavlo::imagesAvailable()) {
        std::error_code unknown;
        const std::filesystem::path folder = std::filesystem::current_path(unknown);
        std::fprintf(stderr, "tavlo: no pictures in %s\n", folder.c_str());
        return 1;
    }
    return tavlo::mainLoop();
}
