#include "engine/search.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/attack.h"
#include "engine/make_move.h"
#include "engine/movegen.h"
#include "engine/scoring.h"
#include "engine/search_progress.h"
#include "engine/wrap16.h"

namespace tavlo {

Search search;

namespace {

ProgressHooks hooks;
std::atomic<bool> stopRequest{false};

constexpr int16_t MarginStep = 105;
constexpr int16_t DeepestBound = 32754;  // also the value of a mate seen at the deepest level
constexpr int16_t MoveLimit = 128;

bool kingAttacked(SideCode side) {
    PieceId king = kingOf(side);
    return isAttacked(entryOf(king).square, king);
}

void setUp(uint8_t mode) {
    NodeStack& nodes = search.nodes;
    if (!(mode & KeepLists)) {
        std::memset(&search.arena, 0, sizeof search.arena);
        std::memset(&nodes.level(0), 0, sizeof(SearchNode) * DeepestLevel);  // levels 0 to 11
        std::memset(search.illegalAtRoot, 0, sizeof search.illegalAtRoot);
    }
    nodes.level(0).castlingRights = position.gameCastlingRights[0];
    nodes.parentRecord().castlingRights = position.gameCastlingRights[1];
    nodes.parentRecord().listEnd = FirstMove;
    nodes.parentRecord().epSquare = position.epSquare;
    search.marginStep = MarginStep;
    search.margin = wrap16(-MarginStep * (search.searchLevel + 2));
    search.limitLevel = (mode & TwoPly) ? 1 : search.searchLevel - 1;
    position.sideToMove = otherSide(position.gameSideToMove);
    search.generatedTotal = 0;
    search.triedTotal = 0;
    search.mateCounter = 32767;
    search.stoppable = !(mode & (TwoPly | KeepLists));
    std::memset(search.staticStopLast, 0, sizeof search.staticStopLast);
    search.stopped = false;
    search.lineLength[0] = 0;
    search.progressDue = false;
}

// Whether level n's lists face the static test: from the limit level on, except the deepest.
bool isStaticallyTested(int n) { return n >= search.limitLevel && n != DeepestLevel; }

// The static test: the list's best static score beats the grandparent's bestScore A by more
// than the margin, so the node's value is that score.
bool passesStaticTest(int16_t bestStatic, int16_t A) {
    return wrap16(bestStatic - A) > search.margin;
}

// Whether a Move whose negated score is `negated` is judged by it alone, from the limit level
// on: when it lies below the grandparent's bestScore A plus the margin.
bool isJudged(int16_t negated, int16_t A) { return wrap16(negated - A) < search.margin; }

// Level n's line: its current Move, then the line below it when the Move's child was searched.
void recordLine(int n, const Move& move, bool searched) {
    const uint8_t below = searched ? search.lineLength[n + 1] : 0;
    search.lines[n][0] = move;
    std::copy_n(search.lines[n + 1], below, search.lines[n] + 1);
    search.lineLength[n] = static_cast<uint8_t>(below + 1);
}

// A stopped search leaves at level n: the Moves made at levels n - 1 down to 0 are taken back.
void unwindFrom(int n) {
    for (int level = n - 1; level >= 0; --level) {
        SearchNode& node = search.nodes.level(level);
        unmakeMove(node, moveAt(node.currentMove));
    }
    position.sideToMove = position.gameSideToMove;
}

enum class Step {
    Enter,
    Generated,
    AfterGeneration,
    Next,
    Try,
    Exhausted,
    Return,
    Back,
    Cutoff,
    Deepest,
    Done
};

// Where the search loop stands when it leaves for a progress report, so that it comes back to
// the same step: the loop itself then never waits inside, and the browser build need not make
// it resumable from the middle.
struct SearchCursor {
    int16_t base[DeepestLevel + 1] = {};  // the base value of each level's generation
    int n = 0;
    int16_t r = 0;         // the value being passed up
    MoveIndex m = NoMove;  // the Move being tried at level n
    bool made = true;
    bool staticStop = false;  // the list at level n stopped on the static test
    Step step = Step::Enter;
};

// The search loop: named steps over the node stack, no recursion. Level n's record is N, its
// parent P and its grandparent G; A is G's bestScore. Answers true when the search is done,
// false when it left to report progress (the cursor holds where to go on). Kept out of its
// caller, which is the one that waits while the progress shows.
[[gnu::noinline]] bool runSearchSteps(SearchCursor& cursor) {
    NodeStack& nodes = search.nodes;
    // The cursor's state in locals while the loop runs, written back only when it leaves.
    int16_t base[DeepestLevel + 1];
    std::memcpy(base, cursor.base, sizeof base);
    int n = cursor.n;
    int16_t r = cursor.r;
    MoveIndex m = cursor.m;
    // Whether level n's current Move stands on the board. A Move judged by its score alone is
    // never made: making it and taking it back would leave the position, the node's rights and
    // its en-passant square as they were (0 and NoEpSquare both mean none), so taking it back
    // only sets its orderKey, as unmake does.
    bool made = cursor.made;
    bool staticStop = cursor.staticStop;
    Step step = cursor.step;

    auto takeBack = [&](SearchNode& node, Move& move) {
        if (made)
            unmakeMove(node, move);
        else
            move.orderKey = -32768;
    };

    // Tries Move m at level n: judged by its score alone when the static test allows, which sets
    // r and answers true; otherwise the caller makes it and enters the child.
    auto judgeByScore = [&](SearchNode& N, int16_t A) {
        N.currentMove = m;
        const int16_t negated = wrap16(-moveAt(m).score);
        if (n < search.limitLevel || !isJudged(negated, A)) return false;
        r = negated;  // the child is not entered
        made = false;
        return true;
    };

    auto enterChild = [&](SearchNode& N, SearchNode& P) {
        base[n + 1] = wrap16(-makeMove(N, moveAt(m)));
        if (search.stoppable && ++search.madeCount >= search.madeLimit) search.stopped = true;
        search.margin = wrap16(search.margin + search.marginStep);
        nodes.level(n + 1).castlingRights = P.castlingRights;
        ++n;
    };

    // The value r of level n's current Move is passed back: averaged into its searchValue, and
    // either a cutoff (answers true, the Move still on the board) or the Move is taken back.
    auto passBack = [&](SearchNode& N, SearchNode& P) {
        Move& move = moveAt(N.currentMove);
        move.searchValue = static_cast<int16_t>(wrap16(move.searchValue + r) >> 1);
        if (r <= P.bestScore) return true;
        if (wrap16(-r) > N.bestScore) {
            N.bestScore = wrap16(-r);
            N.bestMove = N.currentMove;
            // A Move judged by its score alone is not known to be legal: the line ends above it.
            if (made)
                recordLine(n, move, true);
            else
                search.lineLength[n] = 0;
        }
        takeBack(N, move);
        return false;
    };

    // Takes the Moves the sorted order would hand out next at level n, as long as each is judged
    // by its score and passes back without a cutoff, in one scan of the list: each averages its
    // value into its searchValue, may raise the node's bestScore and is taken back. Sets m to
    // the Move after them, the first in the order (largest key, the later on ties) that is made
    // or cuts off, or NoMove when none is left. Answers false, having changed nothing, where the
    // sorted order must be used: where no Move is judged, where the move limit could end the
    // run, or where a Move other than the first tried has the key -32768.
    auto takeJudgedRun = [&](SearchNode& N, SearchNode& P, int16_t A) {
        if (n == 0 || n < search.limitLevel || N.moveCount > N.moveLimit) return false;
        const std::span<Move> list = listOf(N);
        const int32_t first = static_cast<int32_t>(list.data() - search.arena.records);
        auto rank = [&](size_t i) {
            return int32_t{list[i].orderKey} * 65536 + first + int32_t(i);
        };
        int32_t stop = INT32_MIN;  // the rank of the Move that ends the run
        int tried = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].orderKey == -32768) {
                ++tried;
                continue;
            }
            const int16_t negated = wrap16(-list[i].score);
            if (!isJudged(negated, A) || negated <= P.bestScore) stop = std::max(stop, rank(i));
        }
        if (tried != 1) return false;
        int16_t runBest = -32768;  // the best value the run passes back, and its rank
        int32_t runBestRank = INT32_MIN;
        int picks = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Move& move = list[i];
            if (move.orderKey == -32768 || rank(i) <= stop) continue;
            const int16_t value = wrap16(-move.score);
            move.searchValue = static_cast<int16_t>(wrap16(move.searchValue + value) >> 1);
            const int16_t back = wrap16(-value);
            if (picks == 0 || back > runBest || (back == runBest && rank(i) > runBestRank)) {
                runBest = back;
                runBestRank = rank(i);
            }
            move.orderKey = -32768;
            ++picks;
        }
        if (picks > 0 && runBest > N.bestScore) {
            N.bestScore = runBest;
            N.bestMove = static_cast<MoveIndex>(runBestRank & 0xFFFF);
            search.lineLength[n] = 0;
        }
        N.movesLeft = wrap16(N.movesLeft - picks - 1);  // the run's picks and the next one
        m = N.movesLeft < 0 || stop == INT32_MIN ? NoMove : static_cast<MoveIndex>(stop & 0xFFFF);
        return true;
    };

    // Up one level after a cutoff below: that level's Move is averaged with -r and taken back.
    auto leaveAfterCutoff = [&] {
        position.sideToMove = otherSide(position.sideToMove);
        search.mateCounter = wrap16(search.mateCounter + 1);
        --n;
        SearchNode& up = nodes.level(n);
        Move& q = moveAt(up.currentMove);
        q.searchValue = static_cast<int16_t>(wrap16(q.searchValue - r) >> 1);
        unmakeMove(up, q);
    };

    for (;;) {
        SearchNode& N = nodes.level(n);
        SearchNode& P = nodes.records[n];
        const int16_t A = nodes.records[n > 0 ? n - 1 : 0].bestScore;

        switch (step) {
            case Step::Enter: {
                search.moveOrder[n].reset();
                search.lineLength[n] = 0;
                search.movesAdded = 0;
                N.killerMove = NoMove;
                N.mobilityTerm = 0;
                N.captureSum = 0;
                N.destinationSum = 0;
                N.moveLimit = MoveLimit;
                N.bestStatic = -32768;
                N.bestScore = -32768;
                N.bestStaticMove = NoMove;
                position.sideToMove = otherSide(position.sideToMove);
                search.mateCounter = wrap16(search.mateCounter - 1);
                // A list expected to stop on the static test, as the last one at this level did,
                // is first only summarised: when it does stop, nothing reads its Moves.
                bool kingCaptured = false;
                staticStop = false;
                if (isStaticallyTested(n) && search.staticStopLast[n]) {
                    const ListSummary summary = summarizeMoves(N, base[n]);
                    kingCaptured = summary.kingCaptured;
                    staticStop = !kingCaptured && passesStaticTest(summary.bestStatic, A);
                    if (staticStop) {
                        N.bestStatic = summary.bestStatic;
                        N.moveCount = summary.moveCount;
                        N.legalCount = summary.moveCount;
                        search.movesAdded = summary.moveCount;
                        countGenerated(summary.moveCount);
                    }
                }
                if (!kingCaptured && !staticStop) kingCaptured = generateMoves(N, base[n]);
                if (kingCaptured) {
                    // The Move that led here left a king capturable.
                    P.legalCount = static_cast<uint16_t>(P.legalCount - 1);
                    if (n == 1) search.illegalAtRoot[P.currentMove - FirstMove] = true;
                    r = search.mateCounter;
                    step = Step::Return;
                    break;
                }
                if (search.progressDue) {
                    std::memcpy(cursor.base, base, sizeof base);
                    cursor.n = n;
                    cursor.r = r;
                    cursor.m = m;
                    cursor.made = made;
                    cursor.staticStop = staticStop;
                    cursor.step = Step::Generated;
                    return false;
                }
            }
                [[fallthrough]];

            case Step::Generated:
                if (search.stopped) {
                    unwindFrom(n);
                    return true;
                }
                if (staticStop) {
                    r = N.bestStatic;
                    step = Step::Return;
                    break;
                }
                [[fallthrough]];

            case Step::AfterGeneration: {
                int16_t k = static_cast<int16_t>(N.moveCount);
                if (n > 0 && k >= N.moveLimit) k = N.moveLimit;
                N.movesLeft = k;
                completeMobilityTerm(N);
                if (isStaticallyTested(n))
                    search.staticStopLast[n] = passesStaticTest(N.bestStatic, A);
                if (n == DeepestLevel) {
                    step = Step::Deepest;
                } else if (isStaticallyTested(n) && search.staticStopLast[n]) {
                    r = N.bestStatic;  // static stop
                    step = Step::Return;
                } else if (N.moveCount == 0) {
                    step = Step::Exhausted;
                } else {
                    m = N.killerMove != NoMove ? N.killerMove : N.bestStaticMove;
                    N.movesLeft = wrap16(N.movesLeft - 1);
                    step = Step::Try;
                }
                break;
            }

            case Step::Next:
                // The node's next Moves in selectBest's order, kept in moveOrder. A run of Moves
                // judged by their score alone is taken here, without a step for each.
                for (;;) {
                    // The first Next may take a judged run in one scan; later Moves are sorted.
                    MoveOrder& order = search.moveOrder[n];
                    const bool scanned = !order.runDone && takeJudgedRun(N, P, A);
                    order.runDone = true;
                    if (!scanned) m = order.next(N);
                    if (m == NoMove) {
                        step = Step::Exhausted;
                        break;
                    }
                    if (!judgeByScore(N, A)) {
                        enterChild(N, P);
                        step = Step::Enter;
                        break;
                    }
                    if (passBack(N, P)) {
                        step = Step::Cutoff;
                        break;
                    }
                }
                break;

            case Step::Try:
                if (judgeByScore(N, A)) {
                    step = Step::Back;
                } else {
                    enterChild(N, P);
                    step = Step::Enter;
                }
                break;

            case Step::Exhausted:
                search.triedTotal += N.moveCount + 1u;
                search.margin = wrap16(search.margin - search.marginStep);
                N.legalCount &= 0xFF;
                if (N.legalCount == 0) {
                    search.lineLength[n] = 0;  // its Moves are all illegal
                    r = kingAttacked(position.sideToMove) ? wrap16(-search.mateCounter)
                                                          : search.drawScore;
                } else {
                    r = N.bestScore;
                }
                step = Step::Return;
                break;

            case Step::Return:
                if (n == 0) {
                    step = Step::Done;
                    break;
                }
                position.sideToMove = otherSide(position.sideToMove);
                search.mateCounter = wrap16(search.mateCounter + 1);
                --n;
                made = true;
                step = Step::Back;
                break;

            case Step::Back: step = passBack(N, P) ? Step::Cutoff : Step::Next; break;

            case Step::Cutoff: {
                // The reply refutes P's Move: the rest of this level is not tried.
                Move& move = moveAt(N.currentMove);
                P.killer[0] = move.to;
                P.killer[1] = move.from;
                takeBack(N, move);
                if (n == 0) {
                    step = Step::Done;  // only a child's -32768 cuts at the root
                    break;
                }
                leaveAfterCutoff();
                step = Step::Next;
                break;
            }

            case Step::Deepest: {
                // Level 12 is judged off its list. A value reaching the bound leaves it as a
                // cutoff, but without a killer: nothing was made here.
                int16_t bound = wrap16(-P.bestScore);
                if (bound == -32768) bound = DeepestBound;
                int16_t largest = DeepestBound;
                int16_t best = -32768;
                bool cut = false;
                const std::span<Move> list = listOf(N);
                for (int i = 0; i < N.movesLeft && i < static_cast<int>(list.size()); ++i) {
                    const int16_t v = wrap16(N.mobilityTerm + list[i].score);
                    if (v >= bound) {
                        r = v;
                        cut = true;
                        break;
                    }
                    if (v > best) best = largest = v;
                }
                if (cut) {
                    leaveAfterCutoff();
                    step = Step::Next;
                } else {
                    r = largest;
                    step = Step::Return;
                }
                break;
            }

            case Step::Done: return true;
        }
    }
}

void searchFromRoot(bool keepLists) {
    SearchCursor cursor;
    if (keepLists) {
        search.moveOrder[0].reset();  // the caller has re-keyed the root list
        position.sideToMove = otherSide(position.sideToMove);
        cursor.step = Step::AfterGeneration;
    }
    while (!runSearchSteps(cursor)) {
        search.progressDue = false;
        hooks.progressReached();
    }
}

}  // namespace

void countGenerated(uint16_t count) {
    const uint32_t before = search.generatedTotal;
    search.generatedTotal += count;
    search.generatedCount += count;
    const uint32_t high = search.generatedTotal >> 16;
    if (high == (before >> 16)) return;
    if (search.stoppable && stopRequest.load(std::memory_order_relaxed)) search.stopped = true;
    // The search loop reports it as soon as the generation is done.
    if ((high & 7) == 0 && !(search.currentMode & Silent) && hooks.progressReached)
        search.progressDue = true;
}

bool runEngine(uint8_t mode, Move* move) {
    if (hooks.engineCallStarted) hooks.engineCallStarted();
    search.currentMode = mode;
    if (mode & CheckTest) return kingAttacked(position.sideToMove);
    if (mode & PlayMove) {
        makeMove(rootNode(), *move);
        return false;
    }
    setUp(mode);
    searchFromRoot((mode & KeepLists) != 0);
    if (search.stoppable) {
        search.rootLineLength = search.lineLength[0];
        std::copy_n(search.lines[0], search.lineLength[0], search.rootLine);
        search.rootLineScore = rootNode().bestScore;
        // Taken and taken back, and not the one the stop interrupted.
        const SearchNode& root = rootNode();
        const std::span<Move> list = listOf(root);
        for (size_t i = 0; i < list.size(); ++i) {
            const MoveIndex index = static_cast<MoveIndex>(list.data() - search.arena.records + i);
            search.searchedAtRoot[i] =
                search.stopped && list[i].orderKey == -32768 && index != root.currentMove;
        }
    }
    return rootNode().legalCount == 0;
}

bool isIllegalAtRoot(MoveIndex index) {
    const int offset = index - search.nodes.parentRecord().listEnd;
    return offset >= 0 && offset < MaxMovesPerList && search.illegalAtRoot[offset];
}

void installProgressHooks(ProgressHooks installed) { hooks = installed; }

void requestStop() { stopRequest.store(true, std::memory_order_relaxed); }

void clearStop() { stopRequest.store(false, std::memory_order_relaxed); }

}  // namespace tavlo
