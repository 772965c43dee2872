// Standard perft counts from a data file: one position a line, with its counts by depth.
#include <fstream>
#include <sstream>

#include "engine/make_move.h"
#include "tests/engine/engine_fixture.h"

namespace tavlo::testing {
namespace {

struct PerftCase {
    std::string fen;
    int depth;
    uint64_t count;
};

std::vector<PerftCase> readSuite() {
    std::vector<PerftCase> cases;
    std::ifstream in(TAVLO_PERFT_SUITE);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string fen, part;
        std::getline(fields, fen, ';');
        fen.erase(fen.find_last_not_of(' ') + 1);
        while (std::getline(fields, part, ';')) {
            PerftCase c{fen, 0, 0};
            std::istringstream(part) >> c.depth >> c.count;
            cases.push_back(c);
        }
    }
    return cases;
}

TEST(Perft, MatchesTheStandardCounts) {
    const std::vector<PerftCase> cases = readSuite();
    ASSERT_GT(cases.size(), 20u);
    for (const PerftCase& c : cases) {
#ifdef TAVLO_SANITIZED_BUILD
        if (c.count > 1'000'000) continue;  // the deepest counts run in the optimised build
#endif
        setUpFen(c.fen);
        EXPECT_EQ(perft(records(), c.depth), c.count) << c.fen << " depth " << c.depth;
    }
}

// Counts by the definition alone: every Move is made and the reply generated; the Move is
// legal when that generation finds no king capture.
uint64_t countByReplyGeneration(int n, int depth) {
    uint64_t count = 0;
    for (Move& move : records().search.listOf(records().search.nodes.level(n))) {
        makeMove(records().position, records().search.nodes.level(n), move);
        records().position.sideToMove = otherSide(records().position.sideToMove);
        records().search.nodes.level(n + 1).castlingRights =
            records().search.nodes.records[n].castlingRights;
        records().search.movesAdded = 0;
        if (!generateMoves(records(), records().search.nodes.level(n + 1), 0))
            count += depth == 1 ? 1 : countByReplyGeneration(n + 1, depth - 1);
        records().position.sideToMove = otherSide(records().position.sideToMove);
        unmakeMove(records().position, records().search.nodes.level(n), move);
    }
    return count;
}

// perft judges the last ply with the attack test instead of a generation; both must agree,
// also where kings stand side by side and where a pinned piece or castling is involved.
TEST(Perft, LastPlyShortcutAgreesWithTheReplyGeneration) {
    for (const char* fen :
         {"startpos", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/8/8/3k4/8/4K3/8/8 w - - 0 1"}) {
        setUpFen(fen);
        ASSERT_TRUE(perftRoot(records()));
        const uint64_t reference = countByReplyGeneration(0, 3);
        setUpFen(fen);
        EXPECT_EQ(perft(records(), 3), reference) << fen;
    }
}

}  // namespace
}  // namespace tavlo::testing
