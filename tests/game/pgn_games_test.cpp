// Games played in the game and saved with "S", written out by tavlo-engine pgn; positions
// written by tavlo-engine save and loaded with "C". Each game's save, its PGN and the FEN of
// its last position are left in TAVLO_PGN_GAMES_DIR, where the test check_pgn_games has other
// chess programs read the PGN and replay it.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/coordinate_notation.h"
#include "engine/engine.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "game/saved_game.h"
#include "tests/game/game_fixture.h"
#include "tests/support/command_run.h"
#include "tests/support/effect_counts.h"
#include "ui/display.h"
#include "ui/image_store.h"

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

CommandRun runTool(const std::string& arguments) {
    return runCommand(std::string(TAVLO_ENGINE_TOOL) + " " + arguments);
}

// The step the game waits in for the user once the script is used up.
bool waitsForInput(PlayStep step) {
    return step == PlayStep::Input && headless::pendingEvents() == 0;
}

// The root Move of the side to move in coordinate notation.
MoveIndex rootMoveOf(const std::string& text) {
    for (MoveIndex i = game.engine.rootBegin(); i < game.engine.rootEnd(); ++i)
        if (coordinateText(game.engine.rootMove(i)) == text && game.engine.isLegalRootMove(i))
            return i;
    ADD_FAILURE() << text << " is no legal Move here";
    return NoMove;
}

// Plays the moves in the game from the initial position or, loaded with "C", from `fen`: each
// clicked on the board, except a promotion to a rook, bishop or knight (the mouse always makes a
// queen), which the Play and Record steps play as its root Move. Then takes back `takeBacks`
// moves and saves with "S"; answers the saved game's name.
std::string playAndSave(const char* fen, const std::vector<const char*>& moves, int takeBacks) {
    if (fen != nullptr) {
        writePositionFile(fen, 2);
        typeKey('C');
    }
    startGame();
    PlayStep step = runSteps(PlayStep::Start, waitsForInput);
    for (const char* move : moves) {
        if (std::strlen(move) == 5 && move[4] != 'q') {
            game.play.playMove = game.engine.rootMove(rootMoveOf(move));
            step = runSteps(PlayStep::Play, waitsForInput);
        } else {
            clickMove(move);
            step = runSteps(step, waitsForInput);
        }
    }
    for (int i = 0; i < takeBacks; ++i) typeKey('<');
    typeKey('S');
    runSteps(step, waitsForInput);
    EXPECT_EQ(countErrorSounds(), 0u);
    return savedGameName(game.play.fileNumber).text;
}

// What the PGN prints after the tags: the movetext, then an empty line.
std::string movetextOf(const std::string& pgn) {
    const size_t start = pgn.find("\n\n");
    return start == std::string::npos ? "" : pgn.substr(start + 2);
}

std::string tagOf(const std::string& pgn, const std::string& name) {
    const std::string key = "[" + name + " \"";
    const size_t at = pgn.find(key);
    if (at == std::string::npos) return "(none)";
    return pgn.substr(at + key.size(), pgn.find("\"]", at) - at - key.size());
}

struct PlayedGame {
    const char* name;
    const char* fen;  // the set-up position the history starts from; nullptr for the initial one
    std::vector<const char*> moves;
    int takeBacks;
    const char* movetext;
};

const PlayedGame PlayedGames[] = {
    {"fools_mate", nullptr, {"f2f3", "e7e5", "g2g4", "d8h4"}, 0, "1. f3 e5 2. g4 Qh4# 0-1"},
    {"scholars_mate",
     nullptr,
     {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"},
     0,
     "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0"},
    // Castling both ways; en passant by each side; a last double step leaves its square.
    {"castling_en_passant",
     "r3k2r/3p4/8/4P3/1p4p1/8/P6P/R3K2R w KQkq - 0 1",
     {"e1c1", "d7d5", "e5d6", "e8g8", "a2a4", "b4a3", "h2h4"},
     0,
     "1. O-O-O d5 2. exd6 O-O 3. a4 bxa3 4. h4 *"},
    // Every promotion, with and without capture and check.
    {"promotions",
     "2n5/PP1P1P1k/8/8/8/8/7p/K7 w - - 0 1",
     {"a7a8q", "h2h1q", "a1a2", "h7g7", "b7c8n", "h1a8", "a2b3", "g7h6", "f7f8b", "h6h5", "d7d8r"},
     0,
     "1. a8=Q h1=Q+ 2. Ka2 Kg7 3. bxc8=N Qxa8+ 4. Kb3 Kh6 5. f8=B+ Kh5 6. d8=R *"},
    // The origin's file, rank or both where another piece of the kind reaches the square; the
    // last move taken back is not written.
    {"disambiguation",
     "8/1p6/4R3/7k/8/Q4N2/4R3/QNQ3K1 w - - 0 1",
     {"a1b2", "b7b6", "b1d2", "b6b5", "e2e4", "b5b4"},
     1,
     "1. Qa1b2 b6 2. Nbd2 b5 3. R2e4 *"},
    {"stalemate", "7k/8/6K1/8/8/8/5Q2/8 w - - 0 1", {"f2f7"}, 0, "1. Qf7 1/2-1/2"},
    {"black_first_stalemate", "8/8/8/8/8/6k1/3q4/7K b - - 0 1", {"d2f2"}, 0, "1... Qf2 1/2-1/2"},
};

void PrintTo(const PlayedGame& g, std::ostream* out) { *out << g.name; }

class PgnGamesTest : public GameTest, public ::testing::WithParamInterface<PlayedGame> {};

TEST_P(PgnGamesTest, TheSavedGameIsWrittenAsPgn) {
    const PlayedGame& g = GetParam();
    const std::string saved = playAndSave(g.fen, g.moves, g.takeBacks);
    const fs::path out = fs::path(TAVLO_PGN_GAMES_DIR) / g.name;
    fs::create_directories(out.parent_path());
    fs::copy_file(saved, out.string() + ".sav", fs::copy_options::overwrite_existing);
    std::ofstream(out.string() + ".fen") << game.engine.positionFen() << "\n";

    const CommandRun run = runTool("pgn " + out.string() + ".sav");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    std::ofstream(out.string() + ".pgn") << run.out;
    EXPECT_EQ(movetextOf(run.out), std::string(g.movetext) + "\n\n");
    const std::string movetext = g.movetext;
    EXPECT_EQ(tagOf(run.out, "Result"), movetext.substr(movetext.rfind(' ') + 1));
    EXPECT_EQ(tagOf(run.out, "FEN"), g.fen != nullptr ? g.fen : "(none)");
    EXPECT_EQ(tagOf(run.out, "SetUp"), g.fen != nullptr ? "1" : "(none)");
    EXPECT_EQ(tagOf(run.out, "Event"), "Tavlo");
}

INSTANTIATE_TEST_SUITE_P(Played, PgnGamesTest, ::testing::ValuesIn(PlayedGames),
                         [](const auto& info) { return std::string(info.param.name); });

class SavedPositionTest : public GameTest, public ::testing::WithParamInterface<const char*> {};

// The picture slot of a FEN letter.
uint8_t pictureOf(char letter) {
    const char* const order = "krqnbp";  // the pieces' pictures in slot order
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const uint16_t base = lower == letter ? SlotBlackPieces : SlotWhitePieces;
    return static_cast<uint8_t>(base + (std::strchr(order, lower) - order));
}

// A position written by tavlo-engine save is the one "C" loads and draws, with the slots the
// FEN rule gives; its PGN names the FEN again.
TEST_P(SavedPositionTest, LoadsAsTheFenAndItsPgnGivesTheFenBack) {
    const std::string fen = GetParam();
    ASSERT_EQ(runTool("save '" + fen + "' save.001").status, 0);
    typeKey('C');
    startGame();
    runSteps(PlayStep::Start, waitsForInput);
    EXPECT_EQ(countErrorSounds(), 0u);
    EXPECT_EQ(game.engine.searchLevel(), InitialSearchLevel);

    const Board loaded = boardNow();
    const PieceList loadedPieces = piecesNow();
    std::string error;
    ASSERT_TRUE(game.engine.setUpFromFen(fen, error)) << error;
    const Board expected = boardNow();
    const PieceList expectedPieces = piecesNow();
    EXPECT_EQ(std::memcmp(&loaded, &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(&loadedPieces, &expectedPieces, sizeof expectedPieces), 0);

    // The board drawn: each square's picture, read from the FEN's placement.
    Square square = 0;
    for (char c : fen.substr(0, fen.find(' '))) {
        if (c == '/') {
            square = static_cast<Square>(square + 8);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            for (int n = c - '0'; n > 0; --n, ++square)
                EXPECT_EQ(display.boardView.shadow.slots[square], NoPicture) << int{square};
        } else {
            EXPECT_EQ(display.boardView.shadow.slots[square], pictureOf(c)) << int{square};
            ++square;
        }
    }

    // The image keeps no en-passant square.
    std::istringstream fields(fen);
    std::string placement, side, castling;
    fields >> placement >> side >> castling;
    const std::string withoutEp = placement + " " + side + " " + castling + " - 0 1";
    EXPECT_EQ(tagOf(runTool("pgn save.001").out, "FEN"), withoutEp);
}

INSTANTIATE_TEST_SUITE_P(Fens, SavedPositionTest,
                         ::testing::Values("r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1",
                                           "8/2P5/Q7/7k/8/1B1N4/5PPP/2Q3KR w - - 0 1",
                                           "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"));

// After a mate the engine asked to move for the mated side passes the turn to the winner: the
// game saved there ends with the mating move and the result.
TEST_F(GameTest, AGameSavedAfterTheMatedSidePassedEndsWithTheMate) {
    clickMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    typeKey(13);
    typeKey('S');
    EXPECT_EQ(mainLoop(), 0);
    EXPECT_EQ(game.engine.gameSideToMove(), BlackToMove);
    const CommandRun run = runTool(std::string("pgn ") + savedGameName(game.play.fileNumber).text);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(movetextOf(run.out), "1. f3 e5 2. g4 Qh4# 0-1\n\n");
    EXPECT_EQ(tagOf(run.out, "Result"), "0-1");
}

// After a mate or stalemate the game passes the turn, and the side that gave it may move
// again: PGN cannot write that.
TEST_F(GameTest, AGameInWhichASideMovesTwiceInARowIsRefused) {
    writePositionFile("7k/8/6K1/8/8/8/5Q2/8 w - - 0 1", 2);
    typeKey('C');
    clickMove("f2f7");  // stalemate
    typeKey('M');       // the engine finds no Move for Black: the turn passes back to White
    clickMove("g6h6");
    typeKey('S');
    EXPECT_EQ(mainLoop(), 0);
    const CommandRun run = runTool(std::string("pgn ") + savedGameName(game.play.fileNumber).text);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.errors.find("twice in a row"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace tavlo::test
