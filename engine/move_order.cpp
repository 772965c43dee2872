#include "engine/move_order.h"

#include "engine/search_node.h"
#include "engine/wrap16.h"

namespace tavlo {

namespace {

constexpr int32_t pairOf(const Move& move, MoveIndex index) {
    return int32_t{move.orderKey} * 65536 + index;
}

}  // namespace

MoveIndex selectBest(Search& search, SearchNode& node) {
    node.movesLeft = wrap16(node.movesLeft - 1);
    if (node.movesLeft < 0) return NoMove;
    const MoveIndex first = (&node)[-1].listEnd;
    MoveIndex best = first;
    for (MoveIndex i = first + 1; i < first + node.moveCount; ++i)
        if (search.moveAt(i).orderKey >= search.moveAt(best).orderKey)
            best = i;  // the later Move on ties
    return best;
}

MoveIndex MoveOrder::next(Search& search, SearchNode& node) {
    node.movesLeft = wrap16(node.movesLeft - 1);
    if (node.movesLeft < 0) return NoMove;
    const MoveIndex first = (&node)[-1].listEnd;
    if (!built) {
        size = 0;
        int32_t pairs[MaxMovesPerList];
        for (MoveIndex i = first; i < node.listEnd; ++i)
            pairs[size++] = pairOf(search.moveAt(i), i);
        // Each pair's place is the count of smaller pairs (all differ by their index): a sort
        // without a single data-dependent branch.
        for (unsigned i = 0; i < size; ++i) {
            unsigned rank = 0;
            for (unsigned j = 0; j < size; ++j) rank += pairs[j] < pairs[i];
            sorted[rank] = pairs[i];
        }
        built = true;
    }
    // Every Move left at -32768 (or none left): a scan would answer the list's last Move.
    if (size == 0 || (sorted[size - 1] >> 16) == -32768)
        return static_cast<MoveIndex>(first + node.moveCount - 1);
    return static_cast<MoveIndex>(sorted[--size] & 0xFFFF);
}

}  // namespace tavlo
