// Plays the headless game from the initial position with arbitrary input: each byte is a key
// the game knows or a click on a board square, handed over whenever the play loop waits for the
// user. The engine searches at levels 2 and 3 only, so mates, stalemates, saves, loads, the
// listing, take-backs and replays all come within a few hundred bytes.
#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "game/play_loop.h"
#include "platform/headless/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/layout.h"

using namespace tavlo;
namespace headless = tavlo::platform::headless;

namespace {

// Deeper levels would let one input search for minutes; the paths taken are the same.
constexpr uint8_t DeepestFuzzLevel = 3;

// Every key the game answers, a lower-case letter it refuses, and Escape, which ends the input.
constexpr uint8_t Keys[] = {'M', 13,  'G', '<', '>', '+', '-', 'I', 'S',
                            'C', 'X', 'R', 'U', 'D', ' ', 'm', 27};

// A byte with its top bit set clicks the square its low six bits name; any other picks a key.
void pushInput(uint8_t byte) {
    if (byte & 0x80) {
        const unsigned square = byte & 0x3F;
        headless::click(static_cast<uint16_t>(BoardLeft + SquareSize * (square % 8) + 1),
                        static_cast<uint16_t>(BoardTop + SquareSize * (square / 8) + 1));
    } else {
        headless::push(headless::Key{Keys[byte % sizeof Keys]});
    }
}

// The files one input wrote, so that each input starts from the same directory.
void removeGameFiles() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error))
        if (entry.path().filename() != "tavlo.dat") std::filesystem::remove(entry.path(), error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterScratchDirectory();
    removeGameFiles();
    headless::reset();
    resetProgram();
    game.engine.setSearchLevel(MinSearchLevel);
    size_t next = 0;
    for (;;) {  // one game after another, as the main loop plays them
        startNewGame();
        PlayStep step = PlayStep::Start;
        while (step != PlayStep::Quit && step != PlayStep::Restart) {
            if (game.engine.searchLevel() > DeepestFuzzLevel)
                game.engine.setSearchLevel(DeepestFuzzLevel);
            if (step == PlayStep::Poll && headless::pendingEvents() == 0) {
                if (next == size) return 0;
                pushInput(data[next++]);
            }
            step = runStep(step);
            FUZZ_CHECK(game.history.historyPos <= game.history.historyEnd);
            FUZZ_CHECK(game.history.historyEnd <= HistoryCapacity);
        }
        if (step == PlayStep::Quit) return 0;
    }
}
