// The commands: take-back and replay, levels, flip, load, the flag bytes and the "X" listing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/command_flags.h"
#include "game/game.h"
#include "game/game_history.h"
#include "game/main_loop.h"
#include "game/notation.h"
#include "game/saved_game.h"
#include "sound/speaker_effects.h"
#include "tests/game/game_fixture.h"
#include "tests/support/effect_counts.h"
#include "tests/ui/ui_fixture.h"
#include "ui/board_view.h"
#include "ui/display.h"
#include "ui/layout.h"

namespace tavlo::test {
namespace {

// Tests here queue their keys and clicks first and then let mainLoop or runGame work through them.
// What has to be seen midway is therefore caught in a runGame callback, which picks out the wanted
// moment by the history counters or by the number of events still pending.
class CommandsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        game.engine.setSearchLevel(2);
    }
    static uint32_t errors() { return countErrorSounds(); }
    // Compares the piece list byte for byte, then samples the board, since the two are separate
    // records of the same position. 0x80 is the White king's id, and e4 and e5 are the squares the
    // opening moves in these tests fill.
    static bool atInitialPosition() {
        return [] {
            // memcmp needs an address, so the returned list is held in a local; the lambda exists
            // to give that local a place inside the return expression.
            const PieceList pieces = piecesNow();
            return std::memcmp(&pieces, &InitialPieceList, sizeof InitialPieceList) == 0;
        }() && game.engine.pieceAt(squareOf("e1")) == 0x80 &&
               pieceOn("e4") == 0 && pieceOn("e5") == 0;
    }
    // The White side's castling byte, whichever side is to move.
    static CastlingRights whiteRights() {
        // The engine indexes the rights relative to the side to move: 0 is the side to move, 1 the
        // other. After a White move it is Black's turn, so White's byte is at index 1.
        return game.engine.gameCastlingRights(game.engine.gameSideToMove() == WhiteToMove ? 0 : 1);
    }
};

TEST_F(CommandsTest, TakeBackAtTheStartIsRefused) {
    typeKey('<');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(atInitialPosition());
}

TEST_F(CommandsTest, TakeBackTwiceGivesTheInitialPositionAndReplayPlaysTheMovesAgain) {
    clickMoves({"e2e4", "e7e5"});
    typeKey('<');
    typeKey('<');
    bool initialAfterTakeBacks = false;
    // A value the test does not expect, so that a callback that never meets its condition fails
    // the check for 0 below.
    uint16_t numberAfterTakeBacks = 99;
    runGame([&](PlayStep step) {
        // A new game also polls with historyPos 0, but then historyEnd is 0 as well. Two moves and
        // two take-backs leave 0 and 2, because a take-back keeps the moves for replay. The last
        // condition drops out once the position has been seen as expected.
        if (step == PlayStep::Poll && game.history.historyPos == 0 &&
            game.history.historyEnd == 2 && !initialAfterTakeBacks) {
            initialAfterTakeBacks = atInitialPosition() &&
                                    game.engine.gameSideToMove() == WhiteToMove &&
                                    game.engine.gameEpSquare() == NoEpSquare;
            numberAfterTakeBacks = game.play.moveNumber;
        }
    });
    EXPECT_TRUE(initialAfterTakeBacks);
    EXPECT_EQ(numberAfterTakeBacks, 0);
    EXPECT_EQ(errors(), 0u);

    // Replay, in the same game.
    headless::reset();
    typeKey('>');
    // Entering at Input carries on with the game and its history as the take-backs left them. One
    // key is queued at a time and the run stops at the next Turn, so the state between the two
    // replayed moves can be checked.
    runSteps(PlayStep::Input, [](PlayStep step) { return step == PlayStep::Turn; });
    EXPECT_EQ(typeOn("e4"), WhitePawn);
    EXPECT_EQ(std::string(game.moveLine.text + MoveLineNumberOffset), "001. Pe2-e4   ");
    // Replay has to set the en-passant square too: the pawn's double step from e2 to e4 passes
    // over e3.
    EXPECT_EQ(game.engine.gameEpSquare(), squareOf("e3"));
    typeKey('>');
    runSteps(PlayStep::Input, [](PlayStep step) { return step == PlayStep::Turn; });
    EXPECT_EQ(typeOn("e5"), BlackPawn);
    EXPECT_EQ(game.history.historyPos, 2);
    EXPECT_EQ(game.history.historyEnd, 2);
    EXPECT_EQ(game.play.playFlags, 0);  // after the next user move the engine answers
    EXPECT_EQ(errors(), 0u);
}

TEST_F(CommandsTest, ANewMoveAfterTakeBackEndsTheReplay) {
    clickMove("e2e4");
    typeKey('<');
    clickMove("d2d4");
    typeKey('>');
    EXPECT_EQ(mainLoop(), 0);
    // The counters go from 1/1 to 0/1 on the take-back, and d2-d4 brings them to 1/1 again in
    // place of e2-e4. Position and end are then equal, so '>' has nothing to replay and sounds the
    // one error.
    EXPECT_EQ(errors(), 1u);
    EXPECT_EQ(game.history.historyEnd, 1);
    EXPECT_EQ(typeOn("d4"), WhitePawn);
}

TEST_F(CommandsTest, TakeBackGivesBackTheCastlingRightsAndTheDrawScoreTheMoveTook) {
    writePositionFile("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2);
    typeKey('C');
    clickMove("e1f1");  // the king's step bars both castlings
    typeKey('<');
    clickMove("e1g1");  // castling is allowed again
    // The two scores start out different, so the comparison below fails if neither is ever
    // recorded.
    int16_t drawScoreAtStart = 1, drawScoreAfterTakeBack = 2;
    CastlingRights rightsAfterKingMove = 0;
    runGame([&](PlayStep step) {
        if (step != PlayStep::Poll) return;
        // This also holds at a Poll before the load. Later Polls overwrite the value, so what
        // remains is the draw score of the loaded position.
        if (game.history.historyPos == 0 && game.history.historyEnd == 0)
            drawScoreAtStart = game.engine.drawScore();
        if (game.history.historyPos == 1 && game.history.historyEnd == 1 && typeOn("f1") != NoPiece)
            rightsAfterKingMove = whiteRights();
        if (game.history.historyPos == 0 && game.history.historyEnd == 1)
            drawScoreAfterTakeBack = game.engine.drawScore();
    });
    EXPECT_EQ(rightsAfterKingMove, KingSideBarred | QueenSideBarred);
    EXPECT_EQ(drawScoreAfterTakeBack, drawScoreAtStart);
    EXPECT_EQ(errors(), 0u);
    // Castling changes the types as well as the squares: the king becomes CastledKing and the rook
    // a plain Rook, while a king-side rook that merely steps to h2 stays KingSideRook. Finding
    // these types shows that e1-g1 was accepted as castling after the take-back.
    EXPECT_EQ(typeOn("g1"), CastledKing);
    EXPECT_EQ(typeOn("f1"), Rook);
}

TEST_F(CommandsTest, ReplayingATakenBackKingMoveTakesTheRightsAgain) {
    writePositionFile("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2);
    typeKey('C');
    clickMove("h1h2");  // bars the king side only
    typeKey('<');
    typeKey('>');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 0u);
    EXPECT_EQ(typeOn("h2"), KingSideRook);
    // Black is to move after the replay, so whiteRights reads index 1 here. The queen side must
    // stay open, hence the exact comparison instead of a test of one bit.
    EXPECT_EQ(whiteRights(), KingSideBarred);
}

TEST_F(CommandsTest, TakeBackAfterTheTurnPassedGivesTheMoveBackToItsSide) {
    writePositionFile("7k/5K2/8/6Q1/8/8/8/8 w - - 0 1", 2);
    typeKey('C');
    clickMove("g5g6");  // stalemates Black
    typeKey(13);        // the engine, asked to move for Black, finds no move: the turn passes
    // White made the last move and is to move again, because the turn passed without a move.
    // Merely switching sides on a take-back would give the turn to Black.
    typeKey('<');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 0u);
    EXPECT_EQ(typeOn("g5"), Queen);
    EXPECT_EQ(game.engine.gameSideToMove(), WhiteToMove);
    EXPECT_EQ(game.history.historyPos, 0);
}

TEST_F(CommandsTest, LevelsStopAtTwoAndTwelveWithoutASound) {
    for (int i = 0; i < 4; ++i) typeKey('-');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(game.engine.searchLevel(), 2);
    resetProgram();
    // Levels 2 to 12 are ten steps apart, so twelve presses reach the top from any starting level
    // and press on against it.
    for (int i = 0; i < 12; ++i) typeKey('+');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(game.engine.searchLevel(), 12);
    EXPECT_EQ(errors(), 0u);
    EXPECT_TRUE(boxShows(189, 21, 2, "12"));
}

TEST_F(CommandsTest, FlipTwiceRestoresTheBoardAndKeepsTheChosenPiece) {
    clickSquare("e2");
    typeKey('I');
    bool flipped = false;
    runGame([&](PlayStep step) {
        if (step == PlayStep::Poll && boardFlipped() == 1)
            flipped = display.boardView.drawnFlipped == 1;
        if (step == PlayStep::Poll && headless::pendingEvents() == 0) return;
    });
    EXPECT_TRUE(flipped);
    // The first run shows that a single flip is drawn. The second starts from a fresh program,
    // with two flips between the two clicks of one move.
    resetProgram();
    clickSquare("e2");
    typeKey('I');
    typeKey('I');
    // Completes the move begun on e2; it can succeed only if the chosen piece outlived both flips.
    clickSquare("e4");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(boardFlipped(), 0);
    EXPECT_EQ(typeOn("e4"), WhitePawn);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(CommandsTest, LoadWithoutAFileIsRefusedAndTheGameGoesOn) {
    clickMove("e2e4");
    typeKey('C');
    clickMove("e7e5");
    Board beforeLoad{};
    runGame([&](PlayStep step) {
        // Seven events are pending while 'C' is still queued and six once it has been handled, so
        // the two snapshots lie on either side of the refused load. Input queued after the 'C'
        // changes these numbers.
        if (step == PlayStep::Poll && headless::pendingEvents() == 7) beforeLoad = boardNow();
        if (step == PlayStep::Poll && headless::pendingEvents() == 6) {
            const Board now = boardNow();
            EXPECT_EQ(std::memcmp(&beforeLoad, &now, sizeof beforeLoad), 0);
            EXPECT_EQ(game.engine.gameEpSquare(),
                      squareOf("e3"));  // the en-passant square is not lost
        }
    });
    EXPECT_EQ(errors(), 1u);
    EXPECT_EQ(game.play.fileNumber, 0);
    EXPECT_EQ(game.history.historyPos, 2);
    EXPECT_EQ(typeOn("e5"), BlackPawn);
}

TEST_F(CommandsTest, SaveTwiceThenLoadReadsTheSecondFile) {
    clickMove("e2e4");
    typeKey('S');
    clickMove("e7e5");
    typeKey('S');
    clickMove("g1f3");
    typeKey('C');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_TRUE(fileExists("save.001"));
    EXPECT_TRUE(fileExists("save.002"));
    EXPECT_EQ(errors(), 0u);
    EXPECT_EQ(game.play.fileNumber, 2);
    // The load reads save.002, written after two moves, so g1-f3 is gone from both the history and
    // the board.
    EXPECT_EQ(game.history.historyPos, 2);
    EXPECT_EQ(typeOn("f3"), NoPiece);
    EXPECT_EQ(typeOn("e5"), BlackPawn);
    EXPECT_EQ(game.engine.gameSideToMove(), WhiteToMove);
    EXPECT_EQ(game.play.playFlags & EngineHold, EngineHold);
}

TEST_F(CommandsTest, TheFlagBytesToggleAndGoIntoTheSavedGame) {
    typeKey('D');
    typeKey('U');
    typeKey('U');
    typeKey('U');
    typeKey('S');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(game.flags.firstFlagByte, 0x80);
    EXPECT_EQ(game.flags.secondFlagByte, 0x07);
    const Bytes file = readFile("save.001");
    // An ASSERT, because the lines below index into the file and must not run on a shorter one.
    ASSERT_EQ(file.size(), SavedGameSize);
    EXPECT_EQ(file[8594], 0x80);
    EXPECT_EQ(file[8596], 0x07);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(CommandsTest, TheListingShowsRootMovesAndLeavesTheGameAsItWas) {
    clickMoves({"e2e4", "e7e5"});
    typeKey('X');
    typeKey(' ');
    typeKey(' ');
    typeKey(27);  // ends the listing, not the game
    clickMove("g1f3");
    Board before{};
    runGame([&](PlayStep step) {
        // Ten pending events are the four listing keys plus six for the g1-f3 clicks. At six the
        // listing has ended and the next move has not begun.
        if (step == PlayStep::Poll && headless::pendingEvents() == 10) before = boardNow();
        if (step == PlayStep::Poll && headless::pendingEvents() == 6) {
            const Board now = boardNow();
            EXPECT_EQ(std::memcmp(&before, &now, sizeof before), 0);
            EXPECT_EQ(game.play.moveNumber, 1);
            EXPECT_EQ(std::string(game.moveLine.text + MoveLineNumberOffset),
                      "001. Pe2-e4   Pe7-e5   ");
        }
    });
    EXPECT_EQ(errors(), 1u);            // the listing's signal
    // 'X' brings up the first Move and the two spaces one more each, which makes three.
    EXPECT_EQ(countClickSounds(), 3u);  // one for each Move shown
    EXPECT_EQ(game.history.historyPos, 3);
    EXPECT_EQ(std::string(game.moveLine.text + MoveLineNumberOffset), "002. Cg1-f3   ");
    EXPECT_EQ(game.engine.searchLevel(), 2);
}

TEST_F(CommandsTest, AFailedLoadHoldsTheEngineAndListsTheMovesAgain) {
    typeKey('M');  // the engine moves now and would answer the next move
    typeKey('C');  // no saved game: refused
    clickMove("e7e5");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 1u);
    // White's move by the engine and e7-e5 make 2. An answer from the engine would make it 3, so
    // this shows that even a refused load sets the hold.
    EXPECT_EQ(game.history.historyPos, 2);  // the engine did not answer
    EXPECT_EQ(typeOn("e5"), BlackPawn);
    EXPECT_EQ(game.play.playFlags & EngineHold, EngineHold);
}

TEST_F(CommandsTest, ALoadKeepsThePieceChosenBeforeIt) {
    typeKey('S');  // the initial position
    clickSquare("e2");
    // Loads between the two clicks of one move, so e2-e4 can be played only if the choice of e2
    // survives the load.
    typeKey('C');
    clickSquare("e4");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(errors(), 0u);
    EXPECT_EQ(typeOn("e4"), WhitePawn);
}

TEST_F(CommandsTest, TheListingLeavesItsOwnLineOnTheScreenAndEndsWithATick) {
    clickMoves({"e2e4", "e7e5"});
    typeKey('X');
    typeKey(27);
    ::testing::AssertionResult gameLineShown = ::testing::AssertionSuccess();
    std::vector<headless::Tone> lastTones;
    runGame([&](PlayStep step) {
        // The empty lastTones limits this to the first Poll with no input left, before anything
        // later can add to the tones or redraw the line.
        if (step == PlayStep::Poll && headless::pendingEvents() == 0 && lastTones.empty()) {
            gameLineShown =
                boxShows(MoveLineX, MoveLineY, MoveLineBoxPieces, "001. Pe2-e4   Pe7-e5");
            lastTones = headless::tones();
        }
    });
    // The result starts as a success, so a run that never reached the Poll above fails here too.
    EXPECT_FALSE(gameLineShown);
    // Since the Escape that ended the listing: its click, then the closing tick.
    headless::clearTones();
    // Plays the tick into the emptied record to learn its tones, which are then compared with the
    // tail of those from the listing.
    tickSound();
    const std::vector<headless::Tone> tick = headless::tones();
    // Guards the iterator arithmetic below: with fewer tones than the tick has, end minus its size
    // would lie before the beginning.
    ASSERT_GE(lastTones.size(), tick.size());
    EXPECT_TRUE(
        std::equal(tick.begin(), tick.end(), lastTones.end() - static_cast<long>(tick.size())));
}

// The move line drawn when the listing is left at its `shown`-th Move, after `before` was played.
std::string listingLine(std::initializer_list<const char*> before, int shown) {
    resetProgram();
    // Set again after resetProgram, which the fixture's own level setting came before.
    game.engine.setSearchLevel(2);
    clickMoves(before);
    typeKey('X');
    // The first Move needs no space, so shown = 1 types none and shown = 20 types nineteen.
    for (int i = 1; i < shown; ++i) typeKey(' ');
    typeKey(27);
    mainLoop();
    return textAt(MoveLineX, MoveLineY);
}

TEST_F(CommandsTest, TheListingNumbersItsMovesDownFromTheirCount) {
    // The initial position's 20 Moves, each once, numbered from 020 down to 001.
    std::set<std::string> listed;
    for (int shown = 1; shown <= 20; ++shown) {
        char number[8];
        // The first Move shown is numbered 21 - 1 = 020 and the twentieth 21 - 20 = 001.
        std::snprintf(number, sizeof number, "%03d. ", 21 - shown);
        const std::string line = listingLine({}, shown);
        EXPECT_EQ(line.substr(0, 5), number) << line;
        EXPECT_EQ(line.size(), 14u) << line;
        // The five characters of the number are cut off; with them the lines would differ even if
        // a Move came up twice, and the count of 20 would prove nothing.
        listed.insert(line.substr(5));
    }
    EXPECT_EQ(listed.size(), 20u);

    // With Black to move the number stands before White's move of the pair.
    EXPECT_EQ(listingLine({"e2e4"}, 1).substr(0, 14), "020. Pe2-e4   ");
    // The twelfth of Black's 20 Moves has number 21 - 12 = 9. The 14 characters compared are the
    // number and White's move, and the listed Move comes after them.
    EXPECT_EQ(listingLine({"e2e4"}, 12).substr(0, 14), "009. Pe2-e4   ");
}

}  // namespace
}  // namespace tavlo::test
