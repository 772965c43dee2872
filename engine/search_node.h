// The search's whole state: one SearchNode per level in the NodeStack, the move arena and
// the engine variables. An engine keeps it in place between its calls, so that the play loop
// can read the root node and its list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "engine/engine_values.h"
#include "engine/move.h"
#include "engine/move_order.h"

namespace tavlo {

struct SearchNode {
    MoveIndex currentMove;  // the Move made at this node while its child is searched
    MoveIndex listEnd;      // just past this node's list; the child's list starts here
    int16_t bestScore;
    MoveIndex bestMove;
    uint16_t moveCount;
    int16_t movesLeft;    // below 0: no further Move may be tried
    uint16_t legalCount;  // read in its low 8 bits by the search
    uint8_t epSquare;     // made by currentMove; 0 or NoEpSquare for none
    CastlingRights castlingRights;
    int16_t mobilityTerm;
    int16_t pieceWeight;
    uint8_t killer[2];  // to and from (flags included) of the last cutoff one level down
    MoveIndex killerMove;
    int16_t captureSum;
    int16_t destinationSum;
    int16_t moveLimit;
    int16_t bestStatic;
    MoveIndex bestStaticMove;
};

constexpr int DeepestLevel = 12;

// The parent record as the program starts: only its bestScore is ever read before written.
constexpr SearchNode InitialParentRecord = [] {
    SearchNode record{};
    record.bestScore = -32768;
    return record;
}();

// The NodeStack: the parent record, then levels 0 (the root) to 12.
struct NodeStack {
    SearchNode records[DeepestLevel + 2] = {InitialParentRecord};
    SearchNode& parentRecord() { return records[0]; }
    SearchNode& level(int n) { return records[n + 1]; }
    const SearchNode& parentRecord() const { return records[0]; }
    const SearchNode& level(int n) const { return records[n + 1]; }
};

struct Search {
    NodeStack nodes;
    MoveArena arena = {};
    uint16_t movesAdded = 0;
    uint8_t searchLevel = InitialSearchLevel;
    int16_t drawScore = 0;
    uint8_t currentMode = 0;
    int limitLevel = 0;
    int16_t mateCounter = 0;
    int16_t margin = 0;
    int16_t marginStep = 0;
    uint32_t generatedTotal = 0;
    uint32_t triedTotal = 0;
    uint64_t generatedCount = 0;            // over every search since the reset; never wraps
    uint64_t madeCount = 0;                 // Moves made by full searches since the reset
    uint64_t madeLimit = UINT64_MAX;        // a full search stops when madeCount reaches it
    bool stoppable = false;                 // a full search, which a stop request ends
    bool stopped = false;                   // the stop request was found set
    bool progressDue = false;               // a progress report is due at the end of the generation
    MoveOrder moveOrder[DeepestLevel + 1];  // one per level: Enter resets it at level 12 too
    // Whether the last list at each level stopped on the static test; the next is expected to.
    bool staticStopLast[DeepestLevel + 1] = {};
    // Root Moves (by offset in the root list) whose reply found a king capture.
    bool illegalAtRoot[MaxMovesPerList] = {};
    // The best line found below each level, by copies of its Moves (the arena's records are
    // reused): level n's line starts with its bestMove. Read by no step of the search.
    Move lines[DeepestLevel + 1][DeepestLevel + 1] = {};
    uint8_t lineLength[DeepestLevel + 1] = {};
    // What the last full search left of the root's line, kept from the listings that follow.
    Move rootLine[DeepestLevel + 1] = {};
    uint8_t rootLineLength = 0;
    int16_t rootLineScore = 0;
    // The root Moves (by offset in the root list) a stopped full search had searched in full.
    bool searchedAtRoot[MaxMovesPerList] = {};

    Move& moveAt(MoveIndex index) { return arena.records[index]; }
    const Move& moveAt(MoveIndex index) const { return arena.records[index]; }
    SearchNode& rootNode() { return nodes.level(0); }
    const SearchNode& rootNode() const { return nodes.level(0); }

    // The Moves of a node's list: from its parent's listEnd to its own. `node` must be a record
    // of nodes below the parent record. A list that generation left unfinished at a king
    // capture (its end below its start) holds no Moves.
    std::span<Move> listOf(const SearchNode& node) {
        const SearchNode& parent = (&node)[-1];
        const MoveIndex end = std::max(node.listEnd, parent.listEnd);
        return {&arena.records[parent.listEnd], static_cast<size_t>(end - parent.listEnd)};
    }
};

// Selects the node's untried Move with the largest orderKey (the later on ties); counts
// movesLeft down first and answers NoMove when it falls below 0.
MoveIndex selectBest(Search& search, SearchNode& node);

}  // namespace tavlo
