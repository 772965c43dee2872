// The tavlo-engine command line: exact output lines and the refusal of bad input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    std::string out;
    int status;
};

// Runs the tool with `arguments` (already quoted for the shell); standard error is dropped.
ToolRun runTool(const std::string& arguments, bool keepErrors = false) {
    const std::string command =
        std::string(TAVLO_ENGINE_TOOL) + " " + arguments + (keepErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{"", -1};
    std::array<char, 4096> buffer;
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    EXPECT_EQ(firstLine(run.out), "bestmove e2e4 score 156 legal 20 generated 420 tried 21 margin 1575");
    EXPECT_NE(run.out.find("\ne2e4 14 -71 -32768\n"), std::string::npos);
    const ToolRun checks = runTool("search 'R6k/6pp/8/8/8/8/8/6K1 b - - 0 1' 2 0x80");
    EXPECT_EQ(checks.out, "check yes\n");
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
    const char* refused[] = {
        "perft 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w - - 0 1' 1",  // no white king
        "perft 'kk6/8/8/8/8/8/8/K7 w - - 0 1' 1",                           // two black kings
        "perft 'k7/8/8/8/8/8/8/K6P w - - 0 1' 1",                           // pawn on the first rank
        "perft '4k3/8/8/8/8/8/8/4K2r b - - 0 1' 1",                         // White, not to move, in check
        "perft 'k7/8/8/8/8/8/8/K7 x - - 0 1' 1",                            // malformed side
        "perft 'k7/8/8/9/8/8/8/K7 w - - 0 1' 1",                            // malformed placement
        "perft 'k7/8/8/8/8/8/8/K7 w - e3 0 1' 1",                           // no pawn beside e3
        "perft 'QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/k6K w - - 0 1' 1",             // 17 white pieces
        "perft startpos 0",
        "search startpos 13 0x00",
        "search startpos 4 zz",
        "frobnicate",
    };
    for (const char* arguments : refused) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
    EXPECT_NE(runTool("perft 'k7/8/8/8/8/8/8/K6P w - - 0 1' 1", true).out.find("first or last rank"),
              std::string::npos);
}

}  // namespace
