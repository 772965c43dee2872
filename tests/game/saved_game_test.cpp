// Saved-game files: the image's bytes, the file names, the refusal of every file that is not a
// whole, consistent game, and saves that fail without destroying an earlier file.
#include "game/saved_game.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>

#include "engine/engine.h"
#include "game/game.h"
#include "game/game_history.h"
#include "game/main_loop.h"
#include "game/notation.h"
#include "game/play_loop.h"
#include "tests/game/game_fixture.h"
#include "tests/support/effect_counts.h"
#include "ui/board_view.h"

namespace tavlo::test {
namespace {

class SavedGameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        game.engine.setSearchLevel(2);
    }
    static uint16_t get16(const Bytes& b, size_t at) {
        return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
    }
};

TEST_F(SavedGameTest, ASaveWritesTheGameStateAtItsOffsets) {
    clickMove("e2e4");
    typeKey('I');
    typeKey('+');
    typeKey('S');
    EXPECT_EQ(mainLoop(), 0);
    const Bytes file = readFile("save.001");
    ASSERT_EQ(file.size(), 8614u);
    EXPECT_EQ(file[squareOf("e4")], 0xBC);  // the Board: White's e-pawn (slot 15)
    EXPECT_EQ(file[squareOf("e2")], 0);
    EXPECT_EQ(file[128 + 4 * 15], squareOf("e4"));  // its PieceEntry's square
    EXPECT_EQ(file[128 + 4 * 15 + 1], WhitePawn);
    EXPECT_EQ(get16(file, 256 + 4 * 4), 21);  // a mobility weight
    // The history's first record: e2-e4 as a double step, the en-passant square before it none.
    EXPECT_EQ(file[384], squareOf("e4"));
    EXPECT_EQ(file[385], squareOf("e2") | 0x80);
    EXPECT_EQ(file[384 + 3], 0xBC);
    EXPECT_EQ(file[384 + 13], NoEpSquare);
    EXPECT_EQ(get16(file, 8576), 400);
    EXPECT_EQ(get16(file, 8578), 400);
    for (int i = 8580; i < 8592; ++i) EXPECT_EQ(file[i], 0) << i;
    EXPECT_EQ(file[8593], BlackToMove);
    EXPECT_EQ(file[8595], 0x80);
    EXPECT_EQ(file[8597], 0);  // castling bytes: both sides keep both rights
    EXPECT_EQ(file[8598], 0);
    EXPECT_EQ(static_cast<int16_t>(get16(file, 8609)), game.engine.drawScore());
    EXPECT_NE(game.engine.drawScore(), 0);
    EXPECT_EQ(file[8611], 3);
    EXPECT_EQ(file[8612], 1);
    EXPECT_EQ(file[8613], 0xA6);
}

TEST_F(SavedGameTest, ALoadRestoresTheSavedGame) {
    clickMoves({"e2e4", "e7e5"});
    typeKey('I');
    typeKey('S');
    clickMove("g1f3", true);
    typeKey('<');
    typeKey('<');
    typeKey('+');
    typeKey('I');
    typeKey('C');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(typeOn("e4"), WhitePawn);
    EXPECT_EQ(typeOn("e5"), BlackPawn);
    EXPECT_EQ(typeOn("g1"), Knight);
    EXPECT_EQ(game.history.historyPos, 2);
    EXPECT_EQ(game.history.historyEnd, 2);
    EXPECT_EQ(game.engine.searchLevel(), 2);
    EXPECT_EQ(boardFlipped(), 1);
    EXPECT_EQ(game.engine.gameSideToMove(), WhiteToMove);
    EXPECT_EQ(game.engine.gameEpSquare(), NoEpSquare);
}

TEST_F(SavedGameTest, TheThousandthSaveIsSave000) {
    headless::push(headless::Idle{1});
    typeKey('S');
    startGame();
    runSteps(PlayStep::Start, [](PlayStep step) { return step == PlayStep::Poll; });
    game.play.fileNumber = 999;
    runSteps(PlayStep::Poll, [](PlayStep step) { return step == PlayStep::Input; });
    EXPECT_TRUE(fileExists("save.000"));
    EXPECT_EQ(game.play.fileNumber, 1000);
    EXPECT_STREQ(savedGameName(1001).text, "save.001");
}

// What a refused load must leave exactly as it was.
struct GameSnapshot {
    Board board;
    PieceList pieces;
    Move history[HistoryCapacity];
    uint16_t historyPos, historyEnd;
    SideCode side;
    CastlingRights rights[2];
    uint8_t ep, level, flipped;
    int16_t drawScore;

    static GameSnapshot take() {
        GameSnapshot s;
        s.board = boardNow();
        s.pieces = piecesNow();
        std::memcpy(s.history, game.history.records, sizeof s.history);
        s.historyPos = game.history.historyPos;
        s.historyEnd = game.history.historyEnd;
        s.side = game.engine.gameSideToMove();
        s.rights[0] = game.engine.gameCastlingRights(0);
        s.rights[1] = game.engine.gameCastlingRights(1);
        s.ep = game.engine.gameEpSquare();
        s.level = game.engine.searchLevel();
        s.flipped = boardFlipped();
        s.drawScore = game.engine.drawScore();
        return s;
    }
    bool operator==(const GameSnapshot& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

struct BadFile {
    const char* name;
    std::function<void(Bytes&)> damage;
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class BadSavedGameTest : public SavedGameTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSavedGameTest, IsRefusedWithTheErrorSoundAndTheGameStaysAsItWas) {
    // A good file of a later position, damaged.
    writePositionFile("r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1", 5);
    Bytes file = readFile("save.001");
    GetParam().damage(file);
    writeFile("save.001", file);

    resetProgram();
    game.engine.setSearchLevel(2);
    clickMove("e2e4");
    typeKey('C');
    clickMove("e7e5");  // the game goes on
    GameSnapshot before{};
    bool unchanged = false;
    runGame([&](PlayStep step) {
        if (step == PlayStep::Poll && headless::pendingEvents() == 7) before = GameSnapshot::take();
        if (step == PlayStep::Poll && headless::pendingEvents() == 6)
            unchanged = GameSnapshot::take() == before;
    });
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(countErrorSounds(), 1u);
    EXPECT_EQ(game.play.fileNumber, 1);
    EXPECT_EQ(typeOn("e5"), BlackPawn);
    EXPECT_EQ(game.history.historyPos, 2);
}

constexpr size_t PieceAt(unsigned slot) { return 128 + 4 * slot; }

// A history record of the move `from`-`to` by `mover`, made with `prevEp` as en-passant square.
Move record(const char* from, const char* to, PieceId mover, uint8_t prevEp = NoEpSquare) {
    Move m{};
    m.from = squareOf(from);
    m.to = squareOf(to);
    m.mover = mover;
    m.prevEpSquare = prevEp;
    return m;
}
// Stores the record as the history's first and sets historyPos and historyEnd.
void putHistory(Bytes& b, const Move& first, uint16_t pos, uint16_t end) {
    std::memcpy(b.data() + 384, &first, sizeof first);
    put16(b, 8576, static_cast<uint16_t>(384 + 16 * pos));
    put16(b, 8578, static_cast<uint16_t>(384 + 16 * end));
}
constexpr PieceId BlackQueen = 0xC4;  // slot 17, on d7

TEST_F(SavedGameTest, AHistoryThatFitsItsPositionLoadsAndTakesBack) {
    writePositionFile("r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1", 2);
    Bytes file = readFile("save.001");
    putHistory(file, record("d6", "d7", BlackQueen), 1, 1);
    writeFile("save.001", file);
    typeKey('C');
    typeKey('<');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(pieceOn("d6"), BlackQueen);
    EXPECT_EQ(game.engine.gameSideToMove(), BlackToMove);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, BadSavedGameTest,
    ::testing::Values(
        BadFile{"Short", [](Bytes& b) { b.pop_back(); }},
        BadFile{"Long", [](Bytes& b) { b.push_back(0xA6); }},
        BadFile{"Empty", [](Bytes& b) { b.clear(); }},
        BadFile{"WrongLastByte", [](Bytes& b) { b[8613] = 0xA7; }},
        BadFile{"IdOnTheBoardWithoutItsEntry", [](Bytes& b) { b[squareOf("e4")] = 0x94; }},
        BadFile{"EntryNotOnItsSquare", [](Bytes& b) { b[PieceAt(4)] = squareOf("e4"); }},
        BadFile{"EntryOffTheBoard", [](Bytes& b) { b[PieceAt(8)] = 0x68; }},
        BadFile{"NotAPieceId", [](Bytes& b) { b[squareOf("e4")] = 0x81; }},
        BadFile{"ByteOffTheBoard", [](Bytes& b) { b[0x08] = 0x80; }},
        BadFile{"KingCaptured", [](Bytes& b) { b[PieceAt(16)] = 0x80; b[squareOf("e8")] = 0; }},
        BadFile{"UnknownType", [](Bytes& b) { b[PieceAt(1) + 1] = 0x2C; }},
        BadFile{"UnalignedType", [](Bytes& b) { b[PieceAt(1) + 1] = 0x15; }},
        BadFile{"CastlingRookAwayWithTheRightKept",
                [](Bytes& b) {
                    b[squareOf("h1")] = 0;
                    b[squareOf("g1")] = 0x8C;
                    b[PieceAt(3)] = squareOf("g1");
                }},
        BadFile{"UncastledKingAwayWithARightKept",
                [](Bytes& b) {
                    b[squareOf("e8")] = 0;
                    b[squareOf("e6")] = 0xC0;
                    b[PieceAt(16)] = squareOf("e6");
                }},
        BadFile{"HistoryOffsetBetweenRecords", [](Bytes& b) { b[8576] = 0x91; }},
        BadFile{"HistoryOffsetBeforeTheHistory", [](Bytes& b) { b[8576] = 0; b[8577] = 0; }},
        BadFile{"HistoryEndBeyondTheHistory",
                [](Bytes& b) {
                    b[8578] = static_cast<uint8_t>((384 + 16 * 513) & 0xFF);
                    b[8579] = static_cast<uint8_t>((384 + 16 * 513) >> 8);
                }},
        BadFile{"HistoryPosBeyondItsEnd", [](Bytes& b) { b[8576] = 0x90; }},
        BadFile{"SideNotToMoveInCheck",
                [](Bytes& b) {
                    b[squareOf("d2")] = 0;
                    b[squareOf("e7")] = 0x84;  // White's queen beside Black's king
                    b[PieceAt(1)] = squareOf("e7");
                }},
        BadFile{"KingTypeOutsideAKingsSlot", [](Bytes& b) { b[PieceAt(1) + 1] = UncastledKing; }},
        BadFile{"QueenInAKingsSlot", [](Bytes& b) { b[PieceAt(16) + 1] = Queen; }},
        BadFile{"PawnOnTheFirstRank",
                [](Bytes& b) {
                    b[squareOf("a2")] = 0;
                    b[squareOf("b1")] = 0xA0;
                    b[PieceAt(8)] = squareOf("b1");
                }},
        BadFile{"PawnOfTheOtherSide", [](Bytes& b) { b[PieceAt(8) + 1] = BlackPawn; }},
        BadFile{"MobilityWeightChanged", [](Bytes& b) { b[256 + 4 * 4] = 99; }},
        BadFile{"StoredEnPassantSquareNoPawnPassed",
                [](Bytes& b) { putHistory(b, record("d6", "d7", BlackQueen, squareOf("e3")), 1, 1); }},
        BadFile{"HistoryRecordNotALegalMove",
                [](Bytes& b) { putHistory(b, record("b6", "d7", BlackQueen), 1, 1); }},
        BadFile{"ReplayRecordNotALegalMove",
                [](Bytes& b) { putHistory(b, record("e1", "e3", 0x80), 0, 1); }},
        BadFile{"CastlingRecordWhileTheRightsAreKept",
                [](Bytes& b) {
                    Move castle = record("e1", "g1", 0x80);
                    castle.from |= 0x88;
                    castle.to |= 0x80;
                    castle.rightsMask = 0xC0;
                    putHistory(b, castle, 1, 1);
                }},
        BadFile{"HistoryRecordWithoutAPiece",
                [](Bytes& b) {
                    b[8578] = 0x90;  // historyEnd 1: record 0 can be replayed
                    b[384 + 3] = 0x05;
                }},
        BadFile{"LevelOne", [](Bytes& b) { b[8611] = 1; }},
        BadFile{"LevelThirteen", [](Bytes& b) { b[8611] = 13; }},
        BadFile{"SideCodeUnknown", [](Bytes& b) { b[8593] = 0x40; }},
        // A balance the search would read as a mate, or below every value.
        BadFile{"DrawScoreOfAMateGiven", [](Bytes& b) { put16(b, 8609, 32754); }},
        BadFile{"DrawScoreOfAMateSuffered", [](Bytes& b) { put16(b, 8609, 0x8001); }},
        BadFile{"DrawScoreLowest", [](Bytes& b) { put16(b, 8609, 0x8000); }},
        BadFile{"CastlingBitsUnknown", [](Bytes& b) { b[8597] = 0x01; }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(SavedGameTest, ASaveStepsOverEarlierFilesAndALoadReadsTheFileJustWritten) {
    writeFile("save.001", {1, 2, 3});  // a game of an earlier run
    clickMove("e2e4");
    typeKey('S');  // save.002
    typeKey('R');
    typeKey('S');  // the next game: save.003
    clickMove("d2d4");
    typeKey('C');  // reads save.003 back
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(readFile("save.001"), (Bytes{1, 2, 3}));
    EXPECT_EQ(readFile("save.002")[squareOf("e4")], 0xBC);
    EXPECT_EQ(readFile("save.003").size(), 8614u);
    EXPECT_EQ(pieceOn("d4"), 0);  // the initial position again
    EXPECT_EQ(game.play.fileNumber, 3);
}

TEST_F(SavedGameTest, WhenEveryNameIsTakenASaveIsRefusedAndWritesNothing) {
    for (int n = 0; n < 1000; ++n) writeFile(savedGameName(static_cast<uint16_t>(n)).text, {7});
    typeKey('S');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 1u);
    EXPECT_EQ(game.play.fileNumber, 0);
    EXPECT_EQ(readFile("save.001"), (Bytes{7}));
    EXPECT_EQ(readFile("save.000"), (Bytes{7}));
}

TEST_F(SavedGameTest, ASaveThatCannotBeWrittenWholeLeavesNoFile) {
    FileSizeLimit limit(100);  // a disk that fills up during the write
    typeKey('S');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 1u);
    EXPECT_EQ(game.play.fileNumber, 0);
    EXPECT_FALSE(fileExists("save.001"));
}

TEST_F(SavedGameTest, ASaveKilledMidwayLeavesNoSavedGame) {
    static SavedGame image;
    fillSavedGame(image);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit's signal ends the process at the 8192nd byte, as a kill would.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        writeNewSavedGameFile("save.001", image);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fileExists("save.001"));
    typeKey('C');  // the temporary file left beside it is no saved game
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 1u);
}

TEST_F(SavedGameTest, SaveLoadSaveWritesTheNextNumber) {
    typeKey('S');
    typeKey('C');
    typeKey('S');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_TRUE(fileExists("save.001"));
    EXPECT_TRUE(fileExists("save.002"));
    EXPECT_FALSE(fileExists("save.003"));
}

// Each file's level tells which one a load read: missing numbers are passed over, a torn file
// is refused with the error sound and passed over by the next load, and the numbers wrap.
TEST_F(SavedGameTest, RepeatedLoadsReachEveryGoodSave) {
    writePositionFile("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3, 2);
    writePositionFile("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 5, 4);
    Bytes torn = readFile("save.004");
    torn.resize(8192);
    writeFile("save.005", torn);
    writePositionFile("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 7, 998);
    struct Load {
        uint16_t fileNumber;
        uint8_t level;
        uint32_t errors;
    };
    // After save.999 and save.000 the count goes on: 1002 names save.002.
    const Load expected[] = {{2, 3, 0}, {4, 5, 0}, {5, 5, 1}, {998, 7, 1}, {1002, 3, 1}};
    startGame();
    PlayStep step = runSteps(PlayStep::Start, [](PlayStep s) { return s == PlayStep::Poll; });
    for (const Load& load : expected) {
        typeKey('C');
        step = runSteps(step, [](PlayStep s) { return s == PlayStep::Input; });
        EXPECT_EQ(game.play.fileNumber, load.fileNumber);
        EXPECT_EQ(game.engine.searchLevel(), load.level);
        EXPECT_EQ(countErrorSounds(), load.errors);
        step = runStep(step);
    }
}

// A game of every kind of move, saved, loaded, taken back to its start and replayed.
TEST_F(SavedGameTest, AGameOfEveryKindOfMoveLoadsAndPlaysBackAndForth) {
    writePositionFile("r3k2r/1P1p4/8/4P3/8/8/8/R3K2R w KQkq - 0 1", 2);
    const Board start = boardNow();
    typeKey('C');
    // Castling both ways, a double step and its en-passant capture, a promotion, its capture.
    clickMoves({"e1c1", "d7d5", "e5d6", "e8g8", "b7b8", "a8b8"});
    typeKey('S');  // save.002
    typeKey('C');
    headless::typeKeys("<<<<<<");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(game.history.historyEnd, 6);
    const Board now = boardNow();
    EXPECT_EQ(std::memcmp(&now, &start, sizeof start), 0);

    headless::reset();
    headless::typeKeys(">>>>>><");
    runSteps(PlayStep::Input, [](PlayStep) { return false; });
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(game.history.historyPos, 5);
    EXPECT_EQ(typeOn("b8"), Queen);
    EXPECT_EQ(typeOn("d6"), WhitePawn);
    EXPECT_EQ(typeOn("g8"), CastledKing);
    EXPECT_EQ(typeOn("c1"), CastledKing);
}

// A game of 80 engine moves with 10 taken back, saved by an earlier build: loaded, taken back
// and replayed, answered by the engine, listed and saved again (into the next number, save.002),
// it leaves the record file and the saved game that build left, byte for byte.
TEST_F(SavedGameTest, AGameSavedByAnEarlierBuildPlaysOnAlike) {
    const std::string fixtures = TAVLO_GAME_FIXTURES;
    writeFile("save.001", readFile(fixtures + "/engine_game.sav"));
    headless::typeKeys("C<<<<>>>>>>MX  \x1bS");
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(readFile("mosse.txt"), readFile(fixtures + "/engine_game_played_on.txt"));
    EXPECT_EQ(readFile("save.002"), readFile(fixtures + "/engine_game_played_on.sav"));
}

TEST_F(SavedGameTest, ALoadedGameNumbersItsMovesOn) {
    clickMoves({"e2e4", "e7e5", "g1f3"});
    typeKey('S');
    typeKey('R');
    typeKey('C');  // Black to move in the second pair
    clickMoves({"b8c6", "f1c4"});
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(countErrorSounds(), 0u);
    const Bytes record = readFile("mosse.txt");
    const std::string text(record.begin(), record.end());
    const std::string ending = "\r\n\r\n002.          Cb8-c6  \r\n003. Af1-c4  ";
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(std::string(game.moveLine.text + MoveLineNumberOffset), "003. Af1-c4   ");
}

}  // namespace
}  // namespace tavlo::test
