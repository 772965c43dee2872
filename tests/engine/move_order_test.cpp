// The search's sorted order of Moves hands them out exactly as selectBest's full scan does, ties,
// tried Moves and all-equal lists included.
#include "engine/move_order.h"

#include <random>

#include "engine/make_move.h"
#include "tests/engine/engine_fixture.h"

namespace tavlo::testing {
namespace {

TEST(MoveOrder, AgreesWithSelectBest) {
    std::mt19937 random(7);
    setUpFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    std::span<Move> list = rootMoves();
    SearchNode& root = records().search.rootNode();
    static MoveOrder order;
    for (int trial = 0; trial < 500; ++trial) {
        const int16_t keys[] = {-32768, -32768, -5, 0, 0, 3, 3, 32767};
        std::vector<int16_t> start;
        for (Move& m : list) start.push_back(m.orderKey = keys[random() % 8]);
        const int16_t limit = static_cast<int16_t>(list.size() + 3);  // asks past the end too

        std::vector<MoveIndex> byScan, byHeap;
        root.movesLeft = limit;
        for (MoveIndex i; (i = selectBest(records().search, root)) != NoMove;) {
            byScan.push_back(i);
            records().search.moveAt(i).orderKey = -32768;  // tried and taken back
        }
        for (size_t i = 0; i < list.size(); ++i) list[i].orderKey = start[i];
        root.movesLeft = limit;
        order.reset();
        for (MoveIndex i; (i = order.next(records().search, root)) != NoMove;) {
            byHeap.push_back(i);
            records().search.moveAt(i).orderKey = -32768;
        }
        ASSERT_EQ(byHeap, byScan) << "trial " << trial;
    }
}

}  // namespace
}  // namespace tavlo::testing
