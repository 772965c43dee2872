// The tavlo-engine command line: exact output lines and the refusal of bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ToolRun {
    std::string out;
    std::string errors;
    int status;
};

std::string readText(std::FILE* file) {
    std::string text;
    std::array<char, 4096> buffer;
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), file)) > 0;)
        text.append(buffer.data(), n);
    return text;
}

// Runs the tool with `arguments` (already quoted for the shell).
ToolRun runTool(const std::string& arguments) {
    std::FILE* errors = std::tmpfile();
    const std::string command = std::string(TAVLO_ENGINE_TOOL) + " " + arguments + " 2>/dev/fd/" +
                                std::to_string(fileno(errors));
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{readText(pipe), "", -1};
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::rewind(errors);
    run.errors = readText(errors);
    std::fclose(errors);
    return run;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(EngineTool, Perft) {
    EXPECT_EQ(runTool("perft startpos 3").out, "8902\n");
    EXPECT_EQ(runTool("perft '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1' 2").out, "191\n");
}

TEST(EngineTool, DivideListsLegalRootMovesInGenerationOrder) {
    const ToolRun run = runTool("divide startpos 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, 22), "e2e3 20\ne2e4 20\nd2d3 2");
    EXPECT_NE(run.out.find("b1a3 20\ntotal 400\n"), std::string::npos);
    // Illegal root Moves are left out: the pinned rook may only move along the file.
    const ToolRun pinned = runTool("divide '4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1' 1");
    EXPECT_EQ(pinned.out.find("e2d2"), std::string::npos);
    EXPECT_NE(pinned.out.find("e2e8 1\n"), std::string::npos);
}

TEST(EngineTool, SearchPrintsTheResultAndTheRootList) {
    const ToolRun run = runTool("search startpos 2 0x00");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(firstLine(run.out),
              "bestmove e2e4 score 156 legal 20 generated 420 tried 21 margin 1575");
    EXPECT_NE(run.out.find("\ne2e4 14 -71 -32768\n"), std::string::npos);
    const ToolRun checks = runTool("search 'R6k/6pp/8/8/8/8/8/6K1 b - - 0 1' 2 0x80");
    EXPECT_EQ(checks.out, "check yes\n");
    // Before any search CheckTest asks about the FEN's side to move, White here.
    EXPECT_EQ(runTool("search '4k3/8/8/8/8/8/8/r3K3 w - - 0 1' 2 0x81").out, "check yes\n");
    // CheckTest may come first and between searches; KeepLists after any earlier search.
    const ToolRun mixed = runTool("search startpos 2 0x81 0x11 0xa1 0x21");
    EXPECT_EQ(mixed.status, 0);
    std::vector<std::string> firstWords;
    for (size_t at = 0; at < mixed.out.size(); at = mixed.out.find('\n', at) + 1)
        if (mixed.out.compare(at, 5, "check") == 0 || mixed.out.compare(at, 8, "bestmove") == 0)
            firstWords.push_back(mixed.out.substr(at, mixed.out.find(' ', at) - at));
    EXPECT_EQ(firstWords, (std::vector<std::string>{"check", "bestmove", "check", "bestmove"}));
}

TEST(EngineTool, SearchReKeysBeforeEachFurtherMode) {
    const ToolRun run = runTool("search 'k3r3/8/8/8/8/8/4R3/4K3 w - - 0 1' 2 0x00 0x21 0x21");
    std::vector<std::string> bests;
    for (size_t at = 0; (at = run.out.find("bestmove", at)) != std::string::npos; ++at)
        bests.push_back(firstLine(run.out.substr(at)));
    EXPECT_EQ(bests, (std::vector<std::string>{
                         "bestmove e2e8 score 1346 legal 10 generated 166 tried 48 margin 1260",
                         "bestmove e2e8 score 1387 legal 3 generated 128 tried 24 margin 1260",
                         "bestmove e2e8 score 1428 legal 252 generated 128 tried 24 margin 1260"}));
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
        {"uci now", "usage"},
        {"", "usage"},
        {"frobnicate", "usage"},
    };
    for (const Refusal& r : refused) {
        const ToolRun run = runTool(r.arguments);
        EXPECT_EQ(run.status, 2) << r.arguments;
        EXPECT_EQ(run.out, "") << r.arguments;
        EXPECT_NE(run.errors.find(r.message), std::string::npos)
            << r.arguments << ": " << run.errors;
    }
}

}  // namespace
