// Move notation, the move line on the panel and the record file "mosse.txt".
#include "game/notation.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "game/game_history.h"
#include "game/main_loop.h"
#include "game/record_file.h"
#include "tests/game/game_fixture.h"
#include "tests/support/effect_counts.h"
#include "tests/ui/ui_fixture.h"
#include "ui/layout.h"

namespace tavlo::test {
namespace {

// The explicit length keeps NUL bytes in the string, so comparisons cover the terminators too.
std::string text(const char* bytes, size_t count) { return std::string(bytes, count); }

// The expected letters are Italian: R king, D queen, T rook, A bishop, C knight, P pawn.
struct NotationCase {
    const char* fen;
    const char* from;
    const char* to;
    uint8_t promoType;     // for a promotion; else 0
    const char* expected;  // the 9 printable characters
};

void PrintTo(const NotationCase& c, std::ostream* out) {
    *out << c.from << c.to << " " << c.expected;
}

class MoveTextTest : public GameTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(MoveTextTest, TheMovePlayedReadsInTheProgramsNotation) {
    const NotationCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(game.engine.setUpFromFen(c.fen, error)) << error;
    game.engine.listMoves();
    MoveIndex found = NoMove;
    for (MoveIndex i = game.engine.rootBegin(); i < game.engine.rootEnd() && found == NoMove; ++i) {
        const Move& m = game.engine.rootMove(i);
        // The four promotions of a pawn share both squares, so only the piece type tells them
        // apart; for other kinds it is not compared.
        if (fromSquare(m) == squareOf(c.from) && toSquare(m) == squareOf(c.to) &&
            (kindOf(m) != MoveKind::Promotion || m.promoType == c.promoType))
            found = i;
    }
    ASSERT_NE(found, NoMove);
    Move played = game.engine.rootMove(found);
    game.engine.playGameMove(played);
    const MoveText t = moveText(played);
    // Twelve bytes: nine printable characters, padded with blanks, then three NULs.
    EXPECT_EQ(text(t.text, 12), std::string(c.expected) + std::string(3, '\0'));
}

// En passant reads as a capture although d6 is empty, and castling is the king's letter with two
// or three O's in place of squares.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveTextTest,
    ::testing::Values(
        NotationCase{"startpos", "e2", "e4", 0, "Pe2-e4   "},
        NotationCase{"startpos", "g1", "f3", 0, "Cg1-f3   "},
        NotationCase{"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, "Pe4xd5   "},
        NotationCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", 0, "Pe5xd6   "},
        NotationCase{"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "g1", 0, "ROO      "},
        NotationCase{"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "c1", 0, "ROOO     "},
        NotationCase{"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "d8", Knight, "Pe7xd8=C "},
        NotationCase{"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", Queen, "Pe7-e8=D "},
        NotationCase{"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1", "h8", 0, "Th1-h8   "},
        NotationCase{"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "c1", "a3", 0, "Ac1-a3   "}));

class RecordTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Set after the base set-up, whose reset would otherwise undo the level.
        game.engine.setSearchLevel(2);
    }
};

TEST_F(RecordTest, TheMoveLineShowsTheNumberAndWhitesMoveThenThePair) {
    clickMoves({"e2e4", "e7e5", "g1f3"});
    std::string afterWhite, afterBlack;
    ::testing::AssertionResult drawnWhite = ::testing::AssertionFailure();
    ::testing::AssertionResult drawnBlack = ::testing::AssertionFailure();
    // The line is rewritten as moves are made, so it is caught when a Turn step is about to run,
    // the first time one or two moves stand in the history.
    runGame([&](PlayStep step) {
        if (step != PlayStep::Turn) return;
        const char* line = game.moveLine.text + MoveLineNumberOffset;
        if (game.history.historyPos == 1 && afterWhite.empty()) {
            afterWhite = line;
            drawnWhite = boxShows(MoveLineX, MoveLineY, MoveLineBoxPieces, line);
        }
        if (game.history.historyPos == 2 && afterBlack.empty()) {
            afterBlack = line;
            drawnBlack = boxShows(MoveLineX, MoveLineY, MoveLineBoxPieces, line);
        }
    });
    EXPECT_EQ(afterWhite, "001. Pe2-e4   ");
    EXPECT_EQ(afterBlack, "001. Pe2-e4   Pe7-e5   ");
    EXPECT_TRUE(drawnWhite);
    EXPECT_TRUE(drawnBlack);
    EXPECT_FALSE(
        boxShows(MoveLineX, MoveLineY, MoveLineBoxPieces, "001. Pe2-e4"));  // the check can fail
    // White's second move and its three NULs cover bytes 7 to 18. Black's earlier "Pe7-e5" began
    // at byte 16, so it loses "Pe7", and "-e5" with its blanks stays behind the terminator.
    EXPECT_EQ(text(game.moveLine.text, 30), text("\r\n002. Cg1-f3   \0\0\0-e5   \0\0\0 \0", 30));
}

TEST_F(RecordTest, TheRecordFileGainsALineBreakPerGameAndTheNumberedMoves) {
    writeFile(RecordFileName, {'o', 'l', 'd'});
    clickMoves({"e2e4", "e7e5", "g1f3"});
    runGame();
    const Bytes file = readFile(RecordFileName);
    // Each move takes eight characters in the file, one fewer than on the panel, and a blank parts
    // the pair.
    const std::string expected =
        std::string("old") + "\r\n" + "\r\n001. Pe2-e4  " + " Pe7-e5  " + "\r\n002. Cg1-f3  ";
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);
    EXPECT_EQ(countErrorSounds(), 0u);
}

TEST_F(RecordTest, ARecordFileThatCannotBeWrittenSoundsTheErrorAndPlayGoesOn) {
    ASSERT_EQ(mkdir(RecordFileName, 0755), 0);  // as root, only a directory stops the write
    clickMove("e2e4");
    runGame();
    EXPECT_EQ(countErrorSounds(), 2u);  // the game's line break and the move
    EXPECT_EQ(game.history.historyPos, 1);
    EXPECT_EQ(typeOn("e4"), WhitePawn);
}

TEST_F(RecordTest, APieceThatDoesNotFitOnTheDiskLeavesTheFileAtItsFormerLength) {
    writeFile(RecordFileName, {'o', 'l', 'd'});
    clickMove("e2e4");
    {
        // White's piece is 2 + 5 + 8 = 15 bytes, so only its first 5 would fit; none of them may
        // remain, which leaves the 3 + 2 bytes expected below. The block lifts the limit before
        // the file is read.
        FileSizeLimit limit(3 + 2 + 5);  // room for the game's line break and 5 bytes more
        runGame();
    }
    const Bytes file = readFile(RecordFileName);
    EXPECT_EQ(std::string(file.begin(), file.end()), "old\r\n");
    EXPECT_EQ(countErrorSounds(), 1u);
    EXPECT_EQ(typeOn("e4"), WhitePawn);
}

TEST_F(RecordTest, AfterWhitesPieceWasLostBlacksMoveStartsALineOfItsOwn) {
    clickMoves({"e2e4", "e7e5", "g1f3"});
    std::optional<FileSizeLimit> full;  // a disk full while White's first move is recorded
    runGame([&](PlayStep step) {
        // The history still stands at 0 when White's first Record step is about to run. The file
        // then holds just the game's line break, so a limit of 2 lets in no byte of the piece; it
        // is lifted before Black's move.
        if (step == PlayStep::Record && game.history.historyPos == 0) full.emplace(2);
        if (step == PlayStep::NextTurn) full.reset();
    });
    const Bytes file = readFile(RecordFileName);
    // Nine blanks stand for White's eight characters and the parting blank, so Black's move keeps
    // its column.
    const std::string expected =
        "\r\n" + ("\r\n001. " + std::string(9, ' ') + "Pe7-e5  ") + "\r\n002. Cg1-f3  ";
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);
    EXPECT_EQ(countErrorSounds(), 1u);
}

TEST_F(RecordTest, AWriteOnlyRecordFileIsAppendedTo) {
    writeFile(RecordFileName, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(RecordFileName, 0222), 0);
    // mkdtemp opens the directory to its owner alone; the child's other user has to get through
    // it.
    ASSERT_EQ(chmod(".", 0777), 0);
    // An ordinary user, for whom the file cannot be read.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root can read the file whatever its mode, so the child gives up root, which leaves the
        // test process's own rights alone. Status 2 means that this failed, 1 that the append did.
        // _exit skips the exit handlers inherited from the test process.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        _exit(appendToRecordFile("\r\n", 2) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const Bytes file = readFile(RecordFileName);
    EXPECT_EQ(std::string(file.begin(), file.end()), "old\r\n");
}

struct FiguresCase {
    const char* fen;  // null: the new game's position
    uint8_t level;
    const char* generated;
    const char* tried;
    const char* value;
};

// The level is widened to int, since a uint8_t would print as a character.
void PrintTo(const FiguresCase& c, std::ostream* out) {
    *out << (c.fen != nullptr ? c.fen : "startpos") << " at " << int{c.level};
}

class SearchFiguresTest : public GameTest, public ::testing::WithParamInterface<FiguresCase> {};

// After the engine's move the panel shows the search's totals and the move's value for its side,
// as the engine's command line reports them for the same search.
TEST_P(SearchFiguresTest, TheEnginesMoveShowsItsSearchTotalsAndValue) {
    const FiguresCase& c = GetParam();
    // A set-up position brings its level in the saved game; for the new game the level is set in
    // the engine directly.
    if (c.fen != nullptr) {
        writePositionFile(c.fen, c.level);
        typeKey('C');
    } else {
        game.engine.setSearchLevel(c.level);
    }
    typeKey(13);
    EXPECT_EQ(mainLoop(), 0);
    ASSERT_EQ(game.history.historyPos, 1);
    // The tried box is drawn over the right end of the generated one.
    EXPECT_EQ(textAt(GeneratedX, GeneratedY), c.generated);
    // These two boxes can be checked by redrawing. The generated box is read with textAt instead,
    // because redrawing it whole would paint over part of the tried box and so change pixels.
    EXPECT_TRUE(boxShows(TriedX, TriedY, TriedBoxPieces, c.tried));
    EXPECT_TRUE(boxShows(ValueX, ValueY, ValueBoxPieces, c.value));
}

// Dots group the digits by thousands, and a minus sign follows its digits.
INSTANTIATE_TEST_SUITE_P(Searches, SearchFiguresTest,
                         ::testing::Values(FiguresCase{nullptr, 6, "3.392.422", "516.605", "84"},
                                           // Black two queens down: the value is below zero.
                                           FiguresCase{"4k3/8/8/8/8/8/8/QQ2K3 b - - 0 1", 4,
                                                       "4.333", "1.913", "242-"}));

}  // namespace
}  // namespace tavlo::test
