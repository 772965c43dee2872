// Games played through the main loop and the play loop on the headless platform: scripts of
// clicks and keys, then the position, the history, the messages and the sounds.
#include "game/play_loop.h"

#include <cstring>
#include <ostream>

#include "engine/engine.h"
#include "game/game.h"
#include "game/game_history.h"
#include "game/main_loop.h"
#include "game/saved_game_image.h"
#include "sound/speaker_effects.h"
#include "tests/game/game_fixture.h"
#include "tests/support/effect_counts.h"
#include "ui/board_view.h"
#include "ui/display.h"
#include "ui/layout.h"

namespace tavlo::test {
namespace {

class PlayLoopTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        game.engine.setSearchLevel(2);
    }
    static uint32_t errors() { return countErrorSounds(); }
    static uint16_t moves() { return game.history.historyPos; }
    static const Move& played(int i) { return game.history.records[i]; }
    static bool isMove(const Move& m, const char* from, const char* to) {
        return fromSquare(m) == squareOf(from) && toSquare(m) == squareOf(to);
    }
};

TEST_F(PlayLoopTest, TheFirstTurnWaitsForTheUserAndEscapeEndsTheRunWithStatusZero) {
    headless::push(headless::Idle{50});
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(moves(), 0);
    EXPECT_EQ(game.engine.gameSideToMove(), WhiteToMove);
    EXPECT_EQ(errors(), 0u);
    EXPECT_FALSE(headless::inGraphicsMode());
    EXPECT_EQ(headless::graphicsEnterCount(), 1u);
    // The mouse as every game starts: reset, the pointer on the board's corner, the text pointer.
    EXPECT_EQ(headless::mouseResetCount(), 1u);
    EXPECT_EQ(headless::mouseState().x, 16);
    EXPECT_EQ(headless::mouseState().y, 48);
    EXPECT_EQ(headless::textPointerScreenMask(), 0xFFFF);
    EXPECT_EQ(headless::textPointerPointerMask(), 0x7700);
}

TEST_F(PlayLoopTest, MuoviMakesTheEngineMoveAtOnceAndThenAnswerEachMove) {
    typeKey('M');
    clickMove("e7e5");
    EXPECT_EQ(mainLoop(), 0);
    ASSERT_EQ(moves(), 3);
    EXPECT_EQ(colourOf(played(0).mover), 0u);
    EXPECT_TRUE(isMove(played(1), "e7", "e5"));
    EXPECT_EQ(colourOf(played(2).mover), 0u);
    EXPECT_EQ(game.engine.gameSideToMove(), BlackToMove);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(PlayLoopTest, AKeyWithoutItsCapitalIsRefused) {
    typeKey('m');
    typeKey(0);  // a key without a character code
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(moves(), 0);
    EXPECT_EQ(errors(), 2u);
}

TEST_F(PlayLoopTest, EnterMakesOneEngineMoveAndThenTheUserMovesForBothSides) {
    typeKey(13);
    clickMoves({"e7e5", "g1f3", "b8c6"});  // the engine's first move at level 2 is e2-e4
    EXPECT_EQ(mainLoop(), 0);
    ASSERT_EQ(moves(), 4);
    EXPECT_TRUE(isMove(played(0), "e2", "e4"));
    EXPECT_TRUE(isMove(played(2), "g1", "f3"));
    EXPECT_TRUE(isMove(played(3), "b8", "c6"));
    EXPECT_EQ(errors(), 0u);
}

TEST_F(PlayLoopTest, GiocaPlaysBothSidesUntilAKeyAndStopsAfterOneMoreMove) {
    typeKey('G');
    headless::push(headless::Idle{6});
    typeKey('G');
    uint16_t movesAtSecondG = 0;
    runGame([&](PlayStep step) {
        if (step == PlayStep::Poll && headless::pendingEvents() == 1 && movesAtSecondG == 0)
            movesAtSecondG = moves();
    });
    EXPECT_GE(movesAtSecondG, 5);
    EXPECT_EQ(moves(), movesAtSecondG + 1);
    EXPECT_EQ(game.play.playFlags & AutoPlay, 0);
    for (int i = 0; i < moves(); ++i) EXPECT_EQ(colourOf(played(i).mover), i % 2u) << i;
}

struct AutoPlayCase {
    uint16_t savedGames;  // the last file number used
    uint16_t moves;
    const char* moveLine;
};

void PrintTo(const AutoPlayCase& c, std::ostream* out) { *out << c.savedGames << " saved"; }

class AutoPlayLimitTest : public PlayLoopTest,
                          public ::testing::WithParamInterface<AutoPlayCase> {};

// Gioca goes on moving for both sides only while fewer than 300 games have been saved; from
// then on it makes one engine move and the user has the turn.
TEST_P(AutoPlayLimitTest, GiocaGoesOnOnlyBelowTheSavedGameLimit) {
    const AutoPlayCase& c = GetParam();
    for (uint16_t number = 1; number < c.savedGames; ++number)
        writeFile(savedGameName(number).text, {});
    typeKey('S');
    typeKey('G');
    headless::push(headless::Idle{4});
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(game.play.fileNumber, c.savedGames);
    EXPECT_EQ(moves(), c.moves);  // the Gioca move, and one at each turn while no key waits
    EXPECT_TRUE(boxShows(MoveLineX, MoveLineY, MoveLineBoxPieces, c.moveLine));
}

INSTANTIATE_TEST_SUITE_P(Limits, AutoPlayLimitTest,
                         ::testing::Values(AutoPlayCase{299, 5, "003. Re2-d3   "},
                                           AutoPlayCase{300, 1, "001. Pe2-e4   "}));

TEST_F(PlayLoopTest, FirstClicksOnNothingOrOnTheOpponentAreRefused) {
    clickSquare("e4");  // empty
    clickSquare("e7");  // Black's
    clickSquare("b1");  // a piece of the side to move with Moves
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 2u);
    EXPECT_EQ(game.play.selectedPiece, game.engine.pieceAt(squareOf("b1")));
}

TEST_F(PlayLoopTest, ADestinationThePieceCannotReachClearsTheChoice) {
    clickMove("e2e5");  // refused; the choice is cleared
    clickMove("d2d4");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 1u);
    ASSERT_EQ(moves(), 1);
    EXPECT_TRUE(isMove(played(0), "d2", "d4"));
}

TEST_F(PlayLoopTest, APinnedPieceAndAKingSteppingIntoCheckAreRefused) {
    writePositionFile("4kr2/8/8/8/1b6/8/3B4/4K3 w - - 0 1", 2);
    typeKey('C');
    clickMove("d2e3");  // the bishop is pinned to its king
    clickMove("e1f1");  // the rook holds the f-file
    clickMove("d2c3");  // along the pin: legal
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 2u);
    ASSERT_EQ(moves(), 1);
    EXPECT_EQ(typeOn("c3"), Bishop);
}

TEST_F(PlayLoopTest, APromotionByMouseBecomesAQueen) {
    writePositionFile("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", 2);
    typeKey('C');
    clickMove("a7a8");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(typeOn("a8"), Queen);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(PlayLoopTest, WithTheBoardFlippedTheTopLeftSquareIsH1) {
    setBoardFlipped(1);
    // Screen column 0 is the h-file, screen row 1 the second rank.
    headless::click(BoardLeft + 10, BoardTop + SquareSize + 10);
    headless::click(BoardLeft + 10, BoardTop + 3 * SquareSize + 10);
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(typeOn("h4"), WhitePawn);
    EXPECT_EQ(pieceOn("h2"), 0);
}

TEST_F(PlayLoopTest, APressOnTheBoardReleasedElsewhereActsOnThePressedSquare) {
    const Point e2 = squareCentre("e2");
    headless::script({headless::MoveTo{e2.x, e2.y}, headless::Press{1}, headless::MoveTo{600, 450},
                      headless::Release{}});
    clickSquare("e4");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(typeOn("e4"), WhitePawn);
}

TEST_F(PlayLoopTest, AButtonClickIsHandledLikeItsKey) {
    // Muovi at (16, 16) and level up at (208, 16), faces 72 x 24 and 40 x 24.
    headless::click(228, 28);
    headless::click(40, 28);
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(game.engine.searchLevel(), 3);
    EXPECT_EQ(moves(), 1);
    EXPECT_GE(countClickSounds(), 3u);  // two presses, and Muovi animated by its command
}

TEST_F(PlayLoopTest, AnEngineMateInOneIsAnnouncedWithTheFanfareBeforeItIsPlayed) {
    writePositionFile("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3);
    typeKey('C');
    typeKey('M');
    uint32_t fanfaresBeforePlay = 0;
    runGame([&](PlayStep step) {
        if (step == PlayStep::Play && fanfaresBeforePlay == 0) {
            fanfaresBeforePlay = countMateFanfares();
            EXPECT_EQ(typeOn("a8"), NoPiece);
        }
    });
    EXPECT_EQ(fanfaresBeforePlay, 1u);
    EXPECT_EQ(countMateFanfares(), 1u);  // announced once, before the move
    EXPECT_EQ(typeOn("a8"), Rook);
    EXPECT_TRUE(boxShows(MessageX, MessageY, MessageBoxPieces, "Matto !!!!"));
    EXPECT_EQ(game.play.playFlags, TurnParity);  // the user has the move, the engine answers it
}

TEST_F(PlayLoopTest, AnEngineMoveAllowingMateInOneIsAnnouncedAndStillPlayed) {
    writePositionFile("7k/5K2/8/8/8/8/8/R7 b - - 0 1", 4);
    typeKey('C');
    typeKey(13);
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_TRUE(boxShows(MessageX, MessageY, MessageBoxPieces, "Matto in 1"));
    EXPECT_EQ(pieceOn("h7"), kingOf(BlackToMove));
    EXPECT_EQ(countMateFanfares(), 0u);
}

struct MateCase {
    const char* fen;
    uint8_t level;  // the lowest that finds the mate
    const char* message;
};

void PrintTo(const MateCase& c, std::ostream* out) { *out << c.message << " at " << int{c.level}; }

class MateMessageTest : public PlayLoopTest, public ::testing::WithParamInterface<MateCase> {};

// The moves the mating side still needs after the engine's move, whichever side mates.
TEST_P(MateMessageTest, TheEngineAnnouncesTheMovesTheMateStillNeeds) {
    const MateCase& c = GetParam();
    writePositionFile(c.fen, c.level);
    typeKey('C');
    typeKey(13);
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(moves(), 1);
    EXPECT_TRUE(boxShows(MessageX, MessageY, MessageBoxPieces, c.message));
    EXPECT_EQ(countMateFanfares(), 0u);
}

// Each a forced mate of that length; the engine on the move mates or is mated. No level up to
// 12 sees a mate that leaves 6 moves after the engine's own: the mated side would stand on the
// deepest level, which judges its moves off the list.
INSTANTIATE_TEST_SUITE_P(
    Mates, MateMessageTest,
    ::testing::Values(MateCase{"8/7k/8/4QK2/8/8/8/8 w - - 0 1", 7, "Matto in 2"},  // in 3
                      MateCase{"2k5/4P3/2K5/8/8/8/8/8 b - - 0 1", 6, "Matto in 2"},
                      MateCase{"8/8/4Q3/K7/8/k7/8/8 w - - 0 1", 9, "Matto in 3"},  // in 4
                      MateCase{"k7/6P1/2K5/8/8/8/8/8 b - - 0 1", 8, "Matto in 3"},
                      MateCase{"k7/4P3/8/1K6/8/8/8/8 b - - 0 1", 10, "Matto in 4"},
                      MateCase{"k7/1P6/1K6/8/8/8/8/8 b - - 0 1", 12, "Matto in 5"}));

TEST_F(PlayLoopTest, StalemateIsAnnouncedAndTheTurnPasses) {
    writePositionFile("7k/5K2/6Q1/8/8/8/8/8 b - - 0 1", 2);
    typeKey('C');
    typeKey(13);
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_TRUE(boxShows(MessageX, MessageY, MessageBoxPieces, "Stallo !"));
    EXPECT_EQ(moves(), 0);
    EXPECT_EQ(game.engine.gameSideToMove(), WhiteToMove);
    EXPECT_EQ(countMateFanfares(), 0u);
}

TEST_F(PlayLoopTest, AnEngineAskedToMoveWhenMatedAnnouncesTheMate) {
    writePositionFile("R6k/8/6K1/8/8/8/8/8 b - - 0 1", 2);
    typeKey('C');
    typeKey(13);
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_TRUE(boxShows(MessageX, MessageY, MessageBoxPieces, "Matto !!!!"));
    EXPECT_EQ(countMateFanfares(), 1u);
    EXPECT_EQ(moves(), 0);
}

TEST_F(PlayLoopTest, ARestartKeepsTheLevelAndTheFlipAndEmptiesTheHistory) {
    clickMove("e2e4");
    typeKey('+');
    typeKey('I');
    typeKey('R');
    typeKey('<');  // nothing to take back in the new game
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(headless::graphicsEnterCount(), 2u);
    EXPECT_EQ(headless::graphicsLeaveCount(), 2u);
    EXPECT_EQ(game.engine.searchLevel(), 3);
    EXPECT_EQ(boardFlipped(), 1);
    EXPECT_EQ(moves(), 0);
    EXPECT_EQ(typeOn("e2"), WhitePawn);
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(boxShows(LevelX, LevelY, 2, "3"));
}

TEST_F(PlayLoopTest, The513thMoveIsPlayedAndTakeBackReturnsToThePositionAfterThe512th) {
    for (int i = 0; i < 128; ++i) clickMoves({"g1f3", "g8f6", "f3g1", "f6g8"});
    clickMove("g1f3");
    typeKey('<');
    Board after512{};
    bool played513 = false;
    runGame([&](PlayStep step) {
        if (step == PlayStep::Poll && headless::pendingEvents() == 7) after512 = boardNow();
        if (step == PlayStep::Poll && headless::pendingEvents() == 1)
            played513 = typeOn("f3") == Knight;
    });
    EXPECT_TRUE(played513);
    EXPECT_EQ(errors(), 0u);
    const Board now = boardNow();
    EXPECT_EQ(std::memcmp(&now, &after512, sizeof after512), 0);
    EXPECT_EQ(typeOn("g1"), Knight);
    EXPECT_EQ(moves(), HistoryCapacity - 1);
}

}  // namespace
}  // namespace tavlo::test
