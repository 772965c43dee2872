#include "engine/move_order.h"

#include <algorithm>

#include "engine/search_node.h"
#include "engine/wrap16.h"

namespace tavlo {

namespace {

constexpr uint32_t pairOf(const Move& move, MoveIndex index) {
    return static_cast<uint32_t>(static_cast<uint16_t>(move.orderKey ^ 0x8000)) << 16 | index;
}

}  // namespace

MoveIndex MoveOrder::next(SearchNode& node) {
    node.movesLeft = wrap16(node.movesLeft - 1);
    if (node.movesLeft < 0) return NoMove;
    const MoveIndex first = (&node)[-1].listEnd;
    if (!built) {
        size = 0;
        for (MoveIndex i = first; i < node.listEnd; ++i) sorted[size++] = pairOf(moveAt(i), i);
        std::sort(sorted, sorted + size);
        built = true;
    }
    // Every Move left at -32768 (or none left): a scan would answer the list's last Move.
    if (size == 0 || (sorted[size - 1] >> 16) == 0) return static_cast<MoveIndex>(first + node.moveCount - 1);
    return static_cast<MoveIndex>(sorted[--size] & 0xFFFF);
}

}  // namespace tavlo
