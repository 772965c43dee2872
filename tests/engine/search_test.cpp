// The search through runEngine: the figures of known positions at known levels, the two-ply
// listing with its illegal Moves, the kept-list re-search, mate and stalemate, and the limits.
#include <cstring>
#include <map>

#include "tests/engine/engine_fixture.h"

namespace tavlo::testing {
namespace {

// Runs whole searches on one shared engine and checks the exact figures they leave behind. The
// search helper sets up the position, then the level, runs the engine in the given mode and copies
// the root's answer and totals into a Result. The records stay as that run left them, so a test
// can go on to read nodes and Move lists or ask for a check test. A later set-up or run changes
// this state, so whatever is compared across runs is copied first. Kept-list runs build on it
// instead, after reKeyRoot has prepared the old root list.
struct Result {
    std::string bestMove;
    int bestScore;
    unsigned legal;
    uint32_t generated, tried;
    int margin;
    bool operator==(const Result&) const = default;
};

// GoogleTest finds this operator through Result's own namespace and prints with it when a
// comparison fails, so it has to stay beside the struct.
std::ostream& operator<<(std::ostream& out, const Result& r) {
    return out << r.bestMove << " score " << r.bestScore << " legal " << r.legal << " generated "
               << r.generated << " tried " << r.tried << " margin " << r.margin;
}

Result search(const std::string& fen, int level, uint8_t mode) {
    setUpFen(fen);
    records().search.searchLevel = static_cast<uint8_t>(level);
    runEngine(records(), mode);
    const SearchNode& root = records().search.rootNode();
    return {
        root.bestMove == NoMove ? "none" : coordinateText(records().search.moveAt(root.bestMove)),
        root.bestScore,
        root.legalCount,
        records().search.generatedTotal,
        records().search.triedTotal,
        records().search.margin};
}

// The root list keyed for another kept-list search, as the analysis command does.
void reKeyRoot() {
    SearchNode& root = records().search.rootNode();
    // A kept list is not generated again, and the last search left orderKey -32768 on the Moves it
    // tried. Both the number of Moves left and the keys must therefore be renewed before the next
    // run.
    root.movesLeft = static_cast<int16_t>(root.moveCount);
    // Negation gives the lowest searchValue the highest key: -71 becomes 71, while the 16380 of an
    // illegal Move becomes -16380.
    for (Move& m : records().search.listOf(root)) m.orderKey = static_cast<int16_t>(-m.searchValue);
}

constexpr const char* RookMate = "7k/6pp/8/8/8/8/8/R5K1 w - - 0 1";
constexpr const char* Mated = "R6k/6pp/8/8/8/8/8/6K1 b - - 0 1";
constexpr const char* Stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// The e2 rook shields its king from the e8 rook. Of White's 17 Moves, the seven along rank 2
// expose the king, which leaves six rook Moves on the file and four king Moves.
constexpr const char* RookFile = "k3r3/8/8/8/8/8/4R3/4K3 w - - 0 1";

TEST(Search, KnownFigures) {
    struct Case {
        const char* fen;
        int level;
        Result expected;
    };
    // The generated totals at level 2 can be checked by hand: 20 Moves and 20 replies to each give
    // 20 + 20 * 20 = 420, and the rook position gives 17 + 17 * 5 = 102.
    const Case cases[] = {
        {"startpos", 2, {"e2e4", 156, 20, 420, 21, 1575}},
        {"startpos", 3, {"e2e4", 273, 20, 3212, 1079, 8715}},
        {"startpos", 4, {"e2e4", 273, 20, 13117, 1771, -10936}},  // the margin has wrapped
        {RookMate, 2, {"g1f2", 105, 17, 102, 18, 1260}},          // level 1 stops statically
        {RookMate, 3, {"a1a8", 32765, 17, 1196, 387, 16065}},
        {RookMate, 4, {"a1a8", 32765, 17, 1987, 393, 32445}},
        {Mated, 2, {"h7h5", -32765, 0, 5, 6, 0}},  // every Move is refuted alike
        {Stalemate, 2, {"h8g7", -32765, 0, 3, 4, -210}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.fen, c.level, 0x00), c.expected) << c.fen << " level " << c.level;
}

TEST(Search, EveryRootMoveOfTheInitialPositionAveragesToMinus71AtLevel2) {
    search("startpos", 2, 0x00);
    for (const Move& m : records().search.listOf(records().search.rootNode()))
        EXPECT_EQ(m.searchValue, -71) << coordinateText(m);
}

// Both positions end with score -32765 and no legal Move, so the score alone cannot separate them.
// Mode 0x81 asks about check on the records of the search just finished.
TEST(Search, CheckTestTellsMateFromStalemate) {
    search(Mated, 2, 0x00);
    EXPECT_TRUE(runEngine(records(), 0x81));
    search(Stalemate, 2, 0x00);
    EXPECT_FALSE(runEngine(records(), 0x81));
}

TEST(Search, TwoPlyListingFindsTheIllegalMoves) {
    // The level is 4, yet the best score equals that of the plain level 2 search of this position
    // in KeptListSearchesAgain.
    EXPECT_EQ(search(RookFile, 4, 0x11).bestScore, 1346);
    const SearchNode& root = records().search.rootNode();
    EXPECT_EQ(root.moveCount, 17);
    EXPECT_EQ(root.legalCount, 10);
    EXPECT_EQ(coordinateText(records().search.moveAt(root.bestMove)), "e2e8");
    const std::map<std::string, int16_t> averaged = {
        {"e2f2", 16380}, {"e2g2", 16379}, {"e2h2", 16379}, {"e2d2", 16382},
        {"e2c2", 16380}, {"e2b2", 16379}, {"e2a2", 16379}};
    for (MoveIndex i = FirstMove; i < root.listEnd; ++i) {
        const Move& m = records().search.moveAt(i);
        const auto found = averaged.find(coordinateText(m));
        const bool alongRank2 = found != averaged.end();
        // The averaged values of illegal Moves lie near 16382, half of 32765, so a comparison with
        // 32765 itself would miss them.
        EXPECT_EQ(isIllegalAtRoot(records().search, i), alongRank2) << coordinateText(m);
        if (alongRank2) {
            EXPECT_EQ(m.searchValue, found->second) << coordinateText(m);
        }
        EXPECT_LT(m.searchValue, 32765);
    }
}

// Each kept-list run starts from the counts the last one left. The seven illegal Moves are taken
// off again each time: 10 - 7 = 3, then 3 - 7 = -4, which is 252 in 8 bits. The mobility term
// rises by 41 from 149 to 190, and the best score rises by 41 each time: 1346, 1387, 1428.
TEST(Search, KeptListSearchesAgain) {
    EXPECT_EQ(search(RookFile, 2, 0x00), (Result{"e2e8", 1346, 10, 166, 48, 1260}));
    EXPECT_EQ(records().search.rootNode().mobilityTerm, 149);
    reKeyRoot();
    runEngine(records(), 0x21);
    EXPECT_EQ(records().search.rootNode().bestScore, 1387);
    EXPECT_EQ(records().search.rootNode().legalCount, 3);
    EXPECT_EQ(records().search.rootNode().mobilityTerm, 190);
    reKeyRoot();
    runEngine(records(), 0x21);
    EXPECT_EQ(records().search.rootNode().bestScore, 1428);
    EXPECT_EQ(records().search.rootNode().legalCount,
              252);  // the count went below 0 and reads in 8 bits
}

// The Moves a node tried carry orderKey -32768 afterwards; the last node entered at level 1 or
// 2 keeps its list intact at the end of a search, since deeper lists lie beyond it.
std::vector<MoveIndex> triedAt(int level) {
    std::vector<MoveIndex> tried;
    const SearchNode& node = records().search.nodes.level(level);
    // records[level] is the record just before level(level), so its listEnd is where this node's
    // own list begins.
    for (MoveIndex i = records().search.nodes.records[level].listEnd; i < node.listEnd; ++i)
        if (records().search.moveAt(i).orderKey == -32768) tried.push_back(i);
    return tried;
}

// White has 218 Moves here, and the last level 2 node still has 202, so the limit of 128 shows at
// that node.
constexpr const char* ManyMoves = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";

TEST(Search, KillerIsTriedBeforeTheBestStaticMove) {
    for (const char* fen :
         {ManyMoves, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
        search(fen, 3, 0x00);
        const SearchNode& node = records().search.nodes.level(1);
        ASSERT_NE(node.killerMove, NoMove) << fen;
        // If both were the same Move, a single tried Move would not show which of the two came
        // first.
        ASSERT_NE(node.killerMove, node.bestStaticMove) << fen;
        // The first Move tried refuted the root's Move at once: it was the killer.
        EXPECT_EQ(triedAt(1), std::vector<MoveIndex>{node.killerMove}) << fen;
    }
}

TEST(Search, NodesBelowTheRootTryAtMost128Moves) {
    search(ManyMoves, 4, 0x00);
    EXPECT_EQ(triedAt(0).size(), 218u);  // the root tries all of its Moves
    EXPECT_EQ(records().search.nodes.level(2).moveCount, 202);
    EXPECT_EQ(triedAt(2).size(), 128u);  // the first plus 127 selections
}

TEST(Search, IllegalRootPositionGivesNoMove) {
    setUpFen("4k3/8/8/8/8/8/4R3/4K3 b - - 0 1");  // Black in check; now let White move
    // The turn changes only after the set-up, because a FEN whose side not to move is in check is
    // refused by the tool. White could now take the king, and the root keeps -32768 and NoMove,
    // unlike a mated root, which has -32765 and a Move.
    records().position.gameSideToMove = WhiteToMove;
    std::swap(records().position.gameCastlingRights[0], records().position.gameCastlingRights[1]);
    records().search.searchLevel = 4;
    EXPECT_TRUE(runEngine(records(), 0x00));
    EXPECT_EQ(records().search.rootNode().bestMove, NoMove);
    EXPECT_EQ(records().search.rootNode().bestScore, -32768);
    EXPECT_EQ(records().search.rootNode().legalCount, 0);
}

TEST(Search, PositionIsRestoredAfterASearch) {
    setUpFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const Position before = records().position;
    records().search.searchLevel = 5;
    runEngine(records(), 0x00);
    // Comparing bytes also catches a piece that came back in a different slot of the piece list.
    EXPECT_EQ(std::memcmp(&before.board, &records().position.board, sizeof before.board), 0);
    EXPECT_EQ(
        std::memcmp(&before.pieceList, &records().position.pieceList, sizeof before.pieceList), 0);
    EXPECT_EQ(records().position.sideToMove, WhiteToMove);
}

TEST(Search, ProgressHookRunsEvery524288GeneratedMovesUnlessSilent) {
    // Static, so that the lambdas can reach the counters without capturing anything.
    static int started = 0, reached = 0;
    setUpFen("startpos");
    testEngine().installProgressHooks({[] { ++started; }, [] { ++reached; }});
    records().search.searchLevel = 6;
    runEngine(records(), 0x00);
    const uint32_t generated = records().search.generatedTotal;
    EXPECT_EQ(started, 1);
    // The division rounds down: 1 200 000 generated Moves would mean two reports.
    EXPECT_EQ(reached, static_cast<int>(generated / 524288));
    const int before = reached;
    setUpFen("startpos");
    runEngine(records(), 0x01);
    EXPECT_EQ(reached, before);
    // The engine is shared with other tests, so the hooks must not outlive this one.
    testEngine().installProgressHooks({});
}

TEST(Search, StoppedSearchTakesEveryMoveBackAndListsTheRootAgain) {
    // The hook asks for the stop at the second progress report (1 048 576 generated Moves); the
    // search finds it at the next multiple of 65 536.
    static int reports = 0;
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    setUpFen(fen);
    testEngine().installProgressHooks({nullptr, [] {
                                           if (++reports == 2) testEngine().requestStop();
                                       }});
    testEngine().listMoves();
    const Position before = records().position;
    const std::span<Move> root = records().search.listOf(records().search.rootNode());
    // The span only views the engine's own list, which the search overwrites, so the Moves are
    // copied out now.
    const std::vector<Move> listed(root.begin(), root.end());
    const SearchResult listing = testEngine().lastSearchResult();
    const uint64_t counted = testEngine().generatedCount();
    const SearchResult stopped = testEngine().searchAtLevel(12);
    testEngine().installProgressHooks({});
    testEngine().clearStop();
    EXPECT_TRUE(stopped.stopped);
    // A third report would be due at 24 * 65 536 Moves, well beyond the stop at 17 * 65 536.
    EXPECT_EQ(reports, 2);
    // Stopped within the generation that passed 17 * 65 536; the listing then counted afresh.
    const uint64_t searched =
        testEngine().generatedCount() - counted - records().search.generatedTotal;
    // The second report falls on 16 * 65 536, so the stop is found at 17 * 65 536 = 1 114 112. One
    // generation can pass that point by less than a full list.
    EXPECT_GE(searched, 17u * 65536u);
    EXPECT_LT(searched, 17u * 65536u + MaxMovesPerList);
    EXPECT_EQ(std::memcmp(&before.board, &records().position.board, sizeof before.board), 0);
    EXPECT_EQ(
        std::memcmp(&before.pieceList, &records().position.pieceList, sizeof before.pieceList), 0);
    EXPECT_EQ(records().position.sideToMove, before.sideToMove);
    const std::span<Move> after = records().search.listOf(records().search.rootNode());
    // The sizes must agree first, since the comparison below reads listed.size() Moves from the
    // new list.
    ASSERT_EQ(after.size(), listed.size());
    EXPECT_EQ(std::memcmp(after.data(), listed.data(), sizeof(Move) * listed.size()), 0);
    // A stopped search reports the answer of the fresh listing and not a partial result. The
    // indexes can be compared because the two lists are identical.
    EXPECT_EQ(stopped.bestMove, listing.bestMove);
    EXPECT_EQ(stopped.bestScore, listing.bestScore);
    // Without a request the same search runs on past the point and is not stopped.
    setUpFen(fen);
    EXPECT_FALSE(testEngine().searchAtLevel(5, true).stopped);
}

}  // namespace
}  // namespace tavlo::testing
