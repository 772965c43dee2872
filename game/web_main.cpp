// Tavlo in a browser page: the game continues the one the page kept when it was last hidden,
// and keeps the present one whenever the page asks (it is about to be hidden or closed).
#include <emscripten/emscripten.h>

#include <cstdio>

#include "game/main_loop.h"
#include "game/saved_game.h"

namespace {

// The game in progress, which the page keeps apart from the numbered saves; and
// the kept game as the program starts, moved aside so that keeping the new game's first
// moments cannot replace it before it is taken in.
constexpr const char* KeptGameFile = "current.sav";
constexpr const char* ResumedGameFile = "resumed.sav";

}  // namespace

int main() {
    tavlo::resetProgram();
    std::rename(KeptGameFile, ResumedGameFile);
    return tavlo::mainLoop(ResumedGameFile);
}

// Called by the page while the program waits for the user, never during a search.
extern "C" EMSCRIPTEN_KEEPALIVE int tavlo_web_keep_game() {
    return tavlo::keepGame(KeptGameFile) ? 1 : 0;
}
