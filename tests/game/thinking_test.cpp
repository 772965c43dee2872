// While the engine thinks: a quit asked for by Escape or "Esci" stops the search at once, other
// keys wait for the move. After any move that ends the game, the mate or stalemate is shown.
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "game/record_file.h"
#include "tests/game/game_fixture.h"
#include "tests/support/effect_counts.h"
#include "ui/layout.h"

namespace tavlo::test {
namespace {

using ThinkingTest = GameTest;

// A level-9 search from the initial position takes seconds; the quit must come long before.
TEST_F(ThinkingTest, EscapeOrEsciDuringASearchQuitsWithoutPlayingAMove) {
    for (const bool esci : {false, true}) {
        SCOPED_TRACE(esci ? "Esci" : "Escape");
        resetProgram();
        headless::reset();
        writeFile(RecordFileName, {});
        game.engine.setSearchLevel(9);
        typeKey('M');
        if (esci)
            headless::click(EsciX + 10, ButtonsY + 10);
        else
            typeKey(27);
        EXPECT_EQ(mainLoop(), 0);
        EXPECT_LT(game.engine.searchFigures().generatedTotal,
                  2u * 524288u);  // stopped at its first report
        EXPECT_EQ(game.history.historyPos, 0);
        EXPECT_EQ(pieceOn("e2"), game.engine.pieceAt(squareOf("e2")));
        const Bytes record = readFile(RecordFileName);
        EXPECT_EQ(std::string(record.begin(), record.end()), "\r\n");  // the game's start only
    }
}

TEST_F(ThinkingTest, OtherKeysTypedDuringASearchActAfterTheMove) {
    game.engine.setSearchLevel(6);
    typeKey('M');
    typeKey('+');
    uint32_t generated = 0;
    runGame([&](PlayStep step) {
        if (step == PlayStep::Play) generated = game.engine.searchFigures().generatedTotal;
    });
    EXPECT_GT(generated, 524288u);  // the search met progress reports
    EXPECT_EQ(game.history.historyPos, 1);
    EXPECT_EQ(game.engine.searchLevel(), 7);
}

// The user moves for both sides: the message comes with the move, before any other command.
TEST_F(ThinkingTest, AUsersMateOrStalemateIsAnnouncedAtOnce) {
    struct Case {
        const char* fen;
        const char* move;
        const char* message;
        uint32_t fanfares;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "a1a8", "Matto !!!!", 1},
        {"7k/8/6K1/8/8/8/5Q2/8 w - - 0 1", "f2f7", "Stallo !", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        resetProgram();
        headless::reset();
        game.engine.setSearchLevel(2);
        writePositionFile(c.fen, 2);
        typeKey('C');
        clickMove(c.move);
        bool shown = false;
        runGame([&](PlayStep step) {
            if (step == PlayStep::Input && game.history.historyPos == 1 && !shown)
                shown = boxShows(MessageX, MessageY, MessageBoxPieces, c.message);
        });
        EXPECT_TRUE(shown);
        EXPECT_EQ(countMateFanfares(), c.fanfares);
    }
}

}  // namespace
}  // namespace tavlo::test
