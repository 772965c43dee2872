// A game after a mate: the turn passes to the winner, whose side could take the mated king. Every
// command of the user works there, and the state saves, loads and exports like any other.
#include <cstring>

#include "engine/engine.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "tests/game/game_fixture.h"
#include "tests/support/effect_counts.h"
#include "ui/layout.h"

namespace tavlo::test {
namespace {

// White mates with a1-a8; the engine asked to move for Black announces the mate and passes the
// turn back to White.
constexpr const char* MateInOne = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";

class FinishedGameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        writePositionFile(MateInOne, 2);
        typeKey('C');
        clickMove("a1a8");
        typeKey(13);
    }
    static bool showsMate() { return boxShows(MessageX, MessageY, MessageBoxPieces, "Matto !!!!"); }
};

TEST_F(FinishedGameTest, TheWinnerToMoveHasNoMoveAndEveryCommandWorks) {
    // The listing, a replay with nothing to replay, a click, a save; then a take-back.
    for (uint8_t key : {'X', '>', 'S', 'X'}) typeKey(key);
    clickMove("a8a1");
    typeKey('<');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(game.history.historyPos, 0);
    EXPECT_EQ(typeOn("a1"), Rook);
    EXPECT_EQ(game.engine.gameSideToMove(), WhiteToMove);
}

TEST_F(FinishedGameTest, EnterForEitherSideAnnouncesTheMateEveryTime) {
    for (int i = 0; i < 3; ++i) typeKey(13);
    runGame([](PlayStep step) {
        if (step == PlayStep::Turn && countMateFanfares() > 0) {
            EXPECT_TRUE(showsMate());
        }
    });
    EXPECT_EQ(countMateFanfares(), 5u);  // the mating click's, then each Enter's
    EXPECT_EQ(game.history.historyPos, 1);
}

TEST_F(FinishedGameTest, TheSavedStateLoadsAndTakesBack) {
    typeKey('S');
    typeKey('C');  // reads the file just written
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(game.history.historyPos, 1);
    EXPECT_EQ(game.engine.gameSideToMove(), WhiteToMove);

    headless::reset();
    typeKey('<');
    runSteps(PlayStep::Input, [](PlayStep step) { return step == PlayStep::Turn; });
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(typeOn("a1"), Rook);
    EXPECT_EQ(game.history.historyPos, 0);
}

}  // namespace
}  // namespace tavlo::test
