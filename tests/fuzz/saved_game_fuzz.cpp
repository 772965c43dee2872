// Feeds arbitrary bytes to the "C" command as "save.001", on the headless platform. A game it
// takes in is then played through as a user could: every move taken back to the start, every
// move replayed to the end, the "X" listing stepped through to its last Move, and one engine
// move. Any unsound position that got past the load would crash one of them here.
#include <string>

#include "engine/engine.h"
#include "game/commands.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "game/play_loop.h"
#include "platform/headless/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/effect_counts.h"

using namespace tavlo;
namespace headless = tavlo::platform::headless;

namespace {

// Levels above 2 would let one input search for minutes; the paths taken are the same.
constexpr uint8_t FuzzLevel = 2;
// More keys than the listing can ask for: a list has at most MaxMovesPerList Moves.
const std::string ListingKeys(MaxMovesPerList + 1, ' ');

// The program as it starts, then a new game waiting for the user's first input. No pictures
// are found: the first load writes an empty cache, which the later ones read.
void startGame() {
    headless::reset();
    resetProgram();
    startNewGame();
    PlayStep step = PlayStep::Start;
    while (step != PlayStep::Poll) step = runStep(step);
}

// Runs the play loop's steps from `step` until the turn is the user's again.
void runToNextTurn(PlayStep step) {
    while (step != PlayStep::Turn) step = runStep(step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterScratchDirectory();
    startGame();
    fuzz::writeScratchFile("save.001", data, size);
    const uint32_t errorsBefore = test::countErrorSounds();
    handleKey('C');
    std::remove("save.001");
    if (test::countErrorSounds() != errorsBefore) return 0;  // refused

    game.engine.setSearchLevel(FuzzLevel);
    while (handleKey('<') == PlayStep::NextTurn) runToNextTurn(PlayStep::NextTurn);
    FUZZ_CHECK(game.history.historyPos == 0);
    while (handleKey('>') == PlayStep::Play) runToNextTurn(PlayStep::Play);
    headless::typeKeys(ListingKeys);
    handleKey('X');
    runToNextTurn(PlayStep::EngineMove);
    return 0;
}
