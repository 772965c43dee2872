// Move scores, the node's sums, best static Move, killer Move and the mobility term.
#include "engine/scoring.h"

#include "engine/make_move.h"
#include "engine/movegen.h"
#include "tests/engine/engine_fixture.h"

namespace tavlo::testing {
namespace {

struct ScoreCase {
    const char* fen;
    const char* move;
    int16_t score, orderKey;
};

TEST(Scoring, WorkedScores) {
    const ScoreCase cases[] = {
        {"startpos", "e2e4", 14, 14},
        {"startpos", "e2e3", 4, 4},
        {"startpos", "a2a3", 4, 4},
        {"startpos", "d2d4", 10, 10},
        {"startpos", "g1f3", 8, 8},
        {"startpos", "b1c3", 8, 8},
        {"startpos", "g1h3", 0, 0},
        {"startpos", "b1a3", 0, 0},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 228, 228},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 220, 220},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 2636, 16},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q", 3841, 1221},
        {"k7/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 106, -4},
    };
    for (const ScoreCase& c : cases) {
        setUpFen(c.fen);
        const Move* m = findMove(rootMoves(), c.move);
        ASSERT_NE(m, nullptr) << c.move;
        EXPECT_EQ(m->score, c.score) << c.move;
        EXPECT_EQ(m->orderKey, c.orderKey) << c.move;
        EXPECT_EQ(m->searchValue, c.orderKey) << c.move;
    }
}

TEST(Scoring, MobilityTermOfTheInitialPosition) {
    setUpFen("startpos");
    rootMoves();
    SearchNode& root = records().search.rootNode();
    EXPECT_EQ(root.mobilityTerm, 152);
    EXPECT_EQ(root.destinationSum, 132);
    EXPECT_EQ(root.captureSum, 0);
    root.movesLeft = 20;
    completeMobilityTerm(root);
    EXPECT_EQ(root.mobilityTerm, 156);
}

TEST(Scoring, BestStaticMoveTakesTheLaterOfEqualScores) {
    setUpFen("startpos");
    std::span<Move> moves = rootMoves();
    EXPECT_EQ(records().search.rootNode().bestStatic, 14);
    EXPECT_EQ(coordinateText(records().search.moveAt(records().search.rootNode().bestStaticMove)),
              "e2e4");
    // Pawn steps all score 4: among e3, d3, f3, ... the last added of the best wins; here the
    // knights (8) come after d4 (10), so e2e4 keeps it. A node with no Moves keeps -32768.
    EXPECT_EQ(moves.size(), 20u);
    SearchNode& child = records().search.nodes.level(1);
    child.bestStatic = -32768;
    child.bestStaticMove = NoMove;
    child.mobilityTerm = 0;
    child.movesLeft = 0;
    completeMobilityTerm(child);
    EXPECT_EQ(child.mobilityTerm, 0);
    EXPECT_EQ(child.bestStaticMove, NoMove);
}

// Plays a root Move of the side to move and gives the turn to the other side.
void playAtRoot(const char* move) {
    Move* m = findMove(rootMoves(), move);
    ASSERT_NE(m, nullptr) << move;
    makeMove(records().position, records().search.rootNode(), *m);
    records().position.gameSideToMove = otherSide(records().position.gameSideToMove);
}

TEST(Scoring, PromotedPawnKeepsItsTableAndCarriesItsValue) {
    // The e-pawn's queen reads the e-pawn's table: 96 on rank 8, 14 on rank 4.
    setUpFen("8/4P3/8/8/8/k7/8/4K3 w - - 0 1");
    playAtRoot("e7e8q");
    records().position.gameSideToMove = WhiteToMove;
    const Move* down = findMove(rootMoves(), "e8e4");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->score, 14 - 96);

    // A b-pawn of value 212 promoted to a queen is worth 2832 to its captor.
    setUpFen("8/1P6/8/8/8/k7/7K/1r6 w - - 0 1");
    playAtRoot("b7b8q");
    EXPECT_EQ(records().position.entryOf(records().position.board.squares[sq("b8")]).value, 2832);
    const Move* capture = findMove(rootMoves(), "b1b8");
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->score, 2832);  // the rook's table is 2 on the whole b-file
}

TEST(Scoring, KillerMoveMatchesPlainSquaresOnly) {
    setUpFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    SearchNode& parent = records().search.nodes.parentRecord();
    parent.killer[0] = sq("b8");  // to, then from, without flags
    parent.killer[1] = sq("b7");
    rootMoves();
    // The four promotions share the squares: the last of them (to a bishop) is the killer.
    EXPECT_EQ(coordinateText(records().search.moveAt(records().search.rootNode().killerMove)),
              "b7b8b");
    parent.killer[0] = 0x98;  // the same squares with flag bits never match
    parent.killer[1] = 0x91;
    rootMoves();
    EXPECT_EQ(records().search.rootNode().killerMove, NoMove);
}

TEST(Scoring, ScoresWrapAtSixteenBits) {
    setUpFen("4k3/8/8/8/8/8/4K3/r6R w - - 0 1");
    rootMoves();  // the node stack set up; the list again from a base near the top
    SearchNode& root = records().search.rootNode();
    root.bestStatic = -32768;
    records().search.movesAdded = 0;
    ASSERT_FALSE(generateMoves(records(), root, 32700));
    const Move* capture = findMove(records().search.listOf(root), "h1a1");
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->score, static_cast<int16_t>(32700 + 1205 - 1 + 1));
    EXPECT_LT(capture->score, 0);
    // The wrapped capture is the worst Move, so the best static one is another.
    EXPECT_GT(root.bestStatic, 0);
}

}  // namespace
}  // namespace tavlo::testing
