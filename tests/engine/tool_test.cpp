// The tavlo-engine command line: exact output lines and the refusal of bad input.
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/test_files.h"

namespace {

using tavlo::test::Bytes;
using tavlo::test::CommandRun;
using tavlo::test::readFile;
using tavlo::test::writeFile;
namespace fs = std::filesystem;

// Runs the tool with `arguments` (already quoted for the shell).
CommandRun runTool(const std::string& arguments) {
    return tavlo::test::runCommand(std::string(TAVLO_ENGINE_TOOL) + " " + arguments);
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(EngineTool, Perft) {
    EXPECT_EQ(runTool("perft startpos 3").out, "8902\n");
    EXPECT_EQ(runTool("perft '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1' 2").out, "191\n");
}

TEST(EngineTool, DivideListsLegalRootMovesInGenerationOrder) {
    const CommandRun run = runTool("divide startpos 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, 22), "e2e3 20\ne2e4 20\nd2d3 2");
    EXPECT_NE(run.out.find("b1a3 20\ntotal 400\n"), std::string::npos);
    // Illegal root Moves are left out: the pinned rook may only move along the file.
    const CommandRun pinned = runTool("divide '4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1' 1");
    EXPECT_EQ(pinned.out.find("e2d2"), std::string::npos);
    EXPECT_NE(pinned.out.find("e2e8 1\n"), std::string::npos);
}

TEST(EngineTool, SearchPrintsTheResultAndTheRootList) {
    const CommandRun run = runTool("search startpos 2 0x00");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(firstLine(run.out),
              "bestmove e2e4 score 156 legal 20 generated 420 tried 21 margin 1575");
    EXPECT_NE(run.out.find("\ne2e4 14 -71 -32768\n"), std::string::npos);
    const CommandRun checks = runTool("search 'R6k/6pp/8/8/8/8/8/6K1 b - - 0 1' 2 0x80");
    EXPECT_EQ(checks.out, "check yes\n");
    // Before any search CheckTest asks about the FEN's side to move, White here.
    EXPECT_EQ(runTool("search '4k3/8/8/8/8/8/8/r3K3 w - - 0 1' 2 0x81").out, "check yes\n");
    // CheckTest may come first and between searches; KeepLists after any earlier search.
    const CommandRun mixed = runTool("search startpos 2 0x81 0x11 0xa1 0x21");
    EXPECT_EQ(mixed.status, 0);
    std::vector<std::string> firstWords;
    for (size_t at = 0; at < mixed.out.size(); at = mixed.out.find('\n', at) + 1)
        if (mixed.out.compare(at, 5, "check") == 0 || mixed.out.compare(at, 8, "bestmove") == 0)
            firstWords.push_back(mixed.out.substr(at, mixed.out.find(' ', at) - at));
    EXPECT_EQ(firstWords, (std::vector<std::string>{"check", "bestmove", "check", "bestmove"}));
}

TEST(EngineTool, SearchReKeysBeforeEachFurtherMode) {
    const CommandRun run = runTool("search 'k3r3/8/8/8/8/8/4R3/4K3 w - - 0 1' 2 0x00 0x21 0x21");
    std::vector<std::string> bests;
    for (size_t at = 0; (at = run.out.find("bestmove", at)) != std::string::npos; ++at)
        bests.push_back(firstLine(run.out.substr(at)));
    EXPECT_EQ(bests, (std::vector<std::string>{
                         "bestmove e2e8 score 1346 legal 10 generated 166 tried 48 margin 1260",
                         "bestmove e2e8 score 1387 legal 3 generated 128 tried 24 margin 1260",
                         "bestmove e2e8 score 1428 legal 252 generated 128 tried 24 margin 1260"}));
}

// The bench command's counts are the engine's signature: every line up to its time column must
// match the committed table; the time and rate columns must be there, as numbers.
TEST(EngineTool, BenchKeepsTheSignature) {
    const CommandRun run = runTool("bench");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> counts;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        const size_t time = line.find(" ms ");
        double ms, rate;
        char more;
        EXPECT_TRUE(time != std::string::npos &&
                    std::sscanf(line.c_str() + time, " ms %lf Mmoves/s %lf%c", &ms, &rate, &more) ==
                        2)
            << line;
        counts.push_back(line.substr(0, time));
    }
    std::vector<std::string> table;
    std::ifstream file(TAVLO_BENCH_SIGNATURE);
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') table.push_back(line);
    ASSERT_EQ(table.size(), 14u);  // thirteen positions and the total
    ASSERT_EQ(counts.size(), table.size()) << run.out;
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(counts[i], table[i]);
}

TEST(EngineTool, RefusesBadInputWithStatus2) {
    struct Refusal {
        std::string arguments;
        const char* message;  // a part of what standard error says
    };
    std::string manyModes = "search startpos 2";
    for (int i = 0; i < 65; ++i) manyModes += " 0x11";
    const Refusal refused[] = {
        {"perft 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w - - 0 1' 1", "one king"},
        {"perft 'kk6/8/8/8/8/8/8/K7 w - - 0 1' 1", "one king"},
        {"perft 'k7/8/8/8/8/8/8/K6P w - - 0 1' 1", "first or last rank"},
        {"perft '4k3/8/8/8/8/8/8/4K2r b - - 0 1' 1", "not to move is in check"},
        {"perft 'k7/8/8/8/8/8/8/K7 x - - 0 1' 1", "w or b"},
        {"perft 'k7/8/8/9/8/8/8/K7 w - - 0 1' 1", "placement"},
        {"perft 'k7/8/8/8/8/8/8/K7 w - e3 0 1' 1", "en-passant"},
        {"perft 'QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/k6K w - - 0 1' 1", "more than 16"},
        {"perft '' 1", "four or six fields"},
        // Pieces that do not fit a side's 16 slots.
        {"perft '4k3/8/8/8/P7/8/PPPPPPPP/4K3 w - - 0 1' 1", "more than eight pawns"},
        {"perft 'k7/pppppppp/p7/8/8/8/8/K7 w - - 0 1' 1", "more than eight pawns"},
        {"perft '4k3/8/8/8/8/8/PPPPPPPP/3QK2Q w - - 0 1' 1", "promoted pieces"},
        {"perft '4k3/8/8/8/8/8/PPPPPPPP/1NN1K1N1 w - - 0 1' 1", "promoted pieces"},
        // DEPTH and LEVEL: digits only, in range.
        {"perft startpos 0", "DEPTH"},
        {"perft startpos 12", "DEPTH"},
        {"divide startpos -1", "DEPTH"},
        {"perft startpos 99999999999999999999", "DEPTH"},
        {"perft startpos x", "DEPTH"},
        {"perft startpos ' 3'", "DEPTH"},
        {"perft startpos +3", "DEPTH"},
        {"search startpos 13 0x00", "LEVEL"},
        {"search startpos 1 0x00", "LEVEL"},
        {"search startpos 99999999999999999999 0x00", "LEVEL"},
        {"search startpos 2.5 0x00", "LEVEL"},
        {"search startpos '' 0x00", "LEVEL"},
        // MODE: a hexadecimal byte of known bits; lists kept only after a search; no PlayMove.
        {"search startpos 4 zz", "not a hexadecimal byte"},
        {"search startpos 2 0x", "not a hexadecimal byte"},
        {"search startpos 2 -0x1", "not a hexadecimal byte"},
        {"search startpos 2 0x100", "not a hexadecimal byte"},
        {"search startpos 2 0x00 zz", "not a hexadecimal byte"},
        {"search startpos 2 0x02", "no mode defines"},
        {"search startpos 2 0x0c", "no mode defines"},
        {"search startpos 2 0x20", "no search came before"},
        {"search startpos 2 0x21", "no search came before"},
        {"search startpos 2 0x80 0x21", "no search came before"},
        {"search startpos 2 0x40", "plays a Move"},
        {"search startpos 2 0x00 0x41", "plays a Move"},
        {"search '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1' 2 0x00 0x40", "plays a Move"},  // stalemate
        // The shape of the command line.
        {manyModes, "usage"},
        {"perft startpos", "usage"},
        {"divide startpos 1 2", "usage"},
        {"search startpos 2", "usage"},
        {"bench 6", "usage"},
        {"uci now", "usage"},
        {"pgn", "usage"},
        {"pgn a b", "usage"},
        {"save startpos", "usage"},
        // Saved games: only a file the game would load; a save never replaces a file.
        {"pgn /nonexistent/save.001", "not a saved game"},
        {"pgn /dev/null", "not a saved game"},
        {"pgn " TAVLO_ENGINE_TOOL, "not a saved game"},
        {"save startpos /dev/null", "exists already"},
        {"save startpos /nonexistent/save.001", "cannot write"},
        {"save 'k7/8/8/8/8/8/8/K7 x - - 0 1' /nonexistent/save.001", "refused FEN"},
        {"", "usage"},
        {"frobnicate", "usage"},
    };
    for (const Refusal& r : refused) {
        const CommandRun run = runTool(r.arguments);
        EXPECT_EQ(run.status, 2) << r.arguments;
        EXPECT_EQ(run.out, "") << r.arguments;
        EXPECT_NE(run.errors.find(r.message), std::string::npos)
            << r.arguments << ": " << run.errors;
    }
}

// A scratch directory as the current one, for the saved-game commands.
class SavedGameTool : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "tavlo-tool-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        fs::current_path(directory_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(directory_);
    }

  private:
    fs::path previous_, directory_;
};

TEST_F(SavedGameTool, SaveWritesThePositionAsANewGameThatPgnPrints) {
    const CommandRun save = runTool("save 'r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1' save.001");
    EXPECT_EQ(save.status, 0);
    EXPECT_EQ(save.out + save.errors, "");
    const Bytes image = readFile("save.001");
    ASSERT_EQ(image.size(), 8614u);
    EXPECT_EQ(image[8576] | image[8577] << 8, 384);  // historyPos and historyEnd 0
    EXPECT_EQ(image[8578] | image[8579] << 8, 384);
    EXPECT_EQ(image[8593], 0x00);  // Black to move
    EXPECT_EQ(image[8594], 0);     // the flag bytes
    EXPECT_EQ(image[8596], 0);
    EXPECT_EQ(image[8611], 4);  // searchLevel
    EXPECT_EQ(image[8612], 0);  // not flipped

    std::tm noon{};
    noon.tm_year = 2001 - 1900;
    noon.tm_mon = 1;
    noon.tm_mday = 3;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const utimbuf times{std::mktime(&noon), std::mktime(&noon)};
    ASSERT_EQ(utime("save.001", &times), 0);
    const CommandRun pgn = runTool("pgn save.001");
    EXPECT_EQ(pgn.status, 0);
    EXPECT_EQ(pgn.out,
              "[Event \"Tavlo\"]\n[Site \"?\"]\n[Date \"2001.02.03\"]\n[Round \"-\"]\n"
              "[White \"?\"]\n[Black \"?\"]\n[Result \"*\"]\n[SetUp \"1\"]\n"
              "[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1\"]\n\n*\n\n");

    // The initial position needs no FEN; a mate or stalemate gives the result.
    ASSERT_EQ(runTool("save startpos save.002").status, 0);
    EXPECT_EQ(runTool("pgn save.002").out.find("[SetUp"), std::string::npos);
    ASSERT_EQ(runTool("save 'R6k/6pp/8/8/8/8/8/6K1 b - - 0 1' save.003").status, 0);
    EXPECT_NE(runTool("pgn save.003").out.find("[Result \"1-0\"]"), std::string::npos);
    ASSERT_EQ(runTool("save '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1' save.004").status, 0);
    EXPECT_NE(runTool("pgn save.004").out.find("\n1/2-1/2\n"), std::string::npos);
}

TEST_F(SavedGameTool, ARefusedSaveLeavesTheFileAsItWas) {
    const Bytes kept = {'k', 'e', 'p', 't'};
    writeFile("save.001", kept);
    const CommandRun existing = runTool("save startpos save.001");
    EXPECT_EQ(existing.status, 2);
    EXPECT_NE(existing.errors.find("exists already"), std::string::npos) << existing.errors;
    EXPECT_EQ(readFile("save.001"), kept);
    const CommandRun refused = runTool("save 'k7/8/8/8/8/8/8/K6P w - - 0 1' save.002");
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(fs::exists("save.002"));
}

TEST_F(SavedGameTool, PgnRefusesAFileOfTheRightSizeThatTheGameWouldNotLoad) {
    ASSERT_EQ(runTool("save startpos save.001").status, 0);
    Bytes image = readFile("save.001");
    image[8611] = 13;  // no such level
    writeFile("save.001", image);
    const CommandRun run = runTool("pgn save.001");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.errors.find("not a saved game the game can load"), std::string::npos);
}

}  // namespace

// An answer that never reaches its reader is a failure: with standard output on a full device
// every command that prints exits with status 1 and says why; one that prints nothing keeps 0.
TEST_F(SavedGameTool, LostOutputIsAFailure) {
    ASSERT_EQ(runTool("save startpos save.001").status, 0);
    const std::string tool = TAVLO_ENGINE_TOOL;
    const std::pair<std::string, int> cases[] = {
        {tool + " perft startpos 3", 1},
        {tool + " divide startpos 2", 1},
        {tool + " search startpos 2 0x00 0x21", 1},
        {tool + " search startpos 2 0x80", 1},
        {tool + " bench", 1},
        {tool + " pgn save.001", 1},
        {"printf 'uci\\nisready\\n' | " + tool + " uci", 1},
        // The answers of a search are written by the search's own thread.
        {"printf 'position startpos\\ngo depth 3\\n' | " + tool + " uci", 1},
        {"printf 'go infinite\\nquit\\n' | " + tool + " uci", 1},
        {tool + " save startpos save.002", 0},
        {"true | " + tool + " uci", 0},
    };
    for (const auto& [command, status] : cases) {
        const CommandRun run = tavlo::test::runCommand(command + " >/dev/full");
        EXPECT_EQ(run.status, status) << command;
        EXPECT_EQ(run.errors,
                  status ? "tavlo-engine: cannot write the output: No space left on device\n" : "")
            << command;
    }
    EXPECT_EQ(readFile("save.002"), readFile("save.001"));
}
