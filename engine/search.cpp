#include "engine/search.h"

#include <algorithm>
#include <cstring>

#include "engine/attack.h"
#include "engine/make_move.h"
#include "engine/movegen.h"
#include "engine/scoring.h"
#include "engine/search_progress.h"
#include "engine/wrap16.h"

namespace tavlo {

namespace {

constexpr int16_t MarginStep = 105;
constexpr int16_t DeepestBound = 32754;  // also the value of a mate seen at the deepest level
constexpr int16_t MoveLimit = 128;

bool kingAttacked(const Position& position, SideCode side) {
    PieceId king = kingOf(side);
    return isAttacked(position, position.entryOf(king).square, king);
}

void setUp(EngineRecords& engine, uint8_t mode) {
    Position& position = engine.position;
    Search& search = engine.search;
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
bool isStaticallyTested(const Search& search, int n) {
    return n >= search.limitLevel && n != DeepestLevel;
}

// The static test: the list's best static score beats the grandparent's bestScore A by more
// than the margin, so the node's value is that score.
bool passesStaticTest(const Search& search, int16_t bestStatic, int16_t A) {
    return wrap16(bestStatic - A) > search.margin;
}

// Whether a Move whose negated score is `negated` is judged by it alone, from the limit level
// on: when it lies below the grandparent's bestScore A plus the margin.
bool isJudged(const Search& search, int16_t negated, int16_t A) {
    return wrap16(negated - A) < search.margin;
}

// Level n's line: its current Move, then the line below it when the Move's child was searched.
void recordLine(Search& search, int n, const Move& move, bool searched) {
    const uint8_t below = searched ? search.lineLength[n + 1] : 0;
    search.lines[n][0] = move;
    std::copy_n(search.lines[n + 1], below, search.lines[n] + 1);
    search.lineLength[n] = static_cast<uint8_t>(below + 1);
}

// A stopped search leaves at level n: the Moves made at levels n - 1 down to 0 are taken back.
void unwindFrom(EngineRecords& engine, int n) {
    Position& position = engine.position;
    Search& search = engine.search;
    for (int level = n - 1; level >= 0; --level) {
        SearchNode& node = search.nodes.level(level);
        unmakeMove(position, node, search.moveAt(node.currentMove));
    }
    position.sideToMove = position.gameSideToMove;
}

// The search's steps. Level n's record is N, its parent P and its grandparent G; A is G's
// bestScore (the parent record's at the root).
enum class Step {
    Enter,
    Report,  // the loop leaves for a progress report, and comes back at Generated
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

// The search loop's state, with one member function a step: each does its work at level n and
// answers the step that follows. No recursion: the levels are the node stack's records. Every
// member is inlined into run(), so that the state stays in registers as plain locals would.
struct SearchLoop {
    EngineRecords& engine;
    Position& position;
    Search& search;
    NodeStack& nodes;
    int16_t base[DeepestLevel + 1] = {};  // the base value of each level's generation
    int n = 0;                            // the level searched
    int16_t value = 0;                    // the value being passed up (r)
    MoveIndex move = NoMove;              // the Move being tried at level n (m)
    // Whether level n's current Move stands on the board. A Move judged by its score alone is
    // never made: making it and taking it back would leave the position, the node's rights and
    // its en-passant square as they were (0 and NoEpSquare both mean none), so taking it back
    // only sets its orderKey, as unmake does.
    bool made = true;
    bool staticStop = false;  // level n's list stopped on the static test

    explicit SearchLoop(EngineRecords& records)
        : engine(records),
          position(records.position),
          search(records.search),
          nodes(records.search.nodes) {}

    [[gnu::always_inline]] SearchNode& node() { return nodes.level(n); }
    [[gnu::always_inline]] SearchNode& parent() { return nodes.records[n]; }
    [[gnu::always_inline]] int16_t grandparentBest() const {
        return nodes.records[n > 0 ? n - 1 : 0].bestScore;
    }

    // --- What the steps share ------------------------------------------------------------

    [[gnu::always_inline]] void takeBack(SearchNode& N, Move& m) {
        if (made)
            unmakeMove(position, N, m);
        else
            m.orderKey = -32768;
    }

    // Tries Move `move` at level n: judged by its score alone when the static test allows,
    // which sets the value and answers true; otherwise the caller makes it and enters the child.
    [[gnu::always_inline]] bool judgeByScore(SearchNode& N, int16_t A) {
        N.currentMove = move;
        const int16_t negated = wrap16(-search.moveAt(move).score);
        if (n < search.limitLevel || !isJudged(search, negated, A)) return false;
        value = negated;  // the child is not entered
        made = false;
        return true;
    }

    [[gnu::always_inline]] void enterChild(SearchNode& N, SearchNode& P) {
        base[n + 1] = wrap16(-makeMove(position, N, search.moveAt(move)));
        if (search.stoppable && ++search.madeCount >= search.madeLimit) search.stopped = true;
        search.margin = wrap16(search.margin + search.marginStep);
        nodes.level(n + 1).castlingRights = P.castlingRights;
        ++n;
    }

    // The value of level n's current Move is passed back: averaged into its searchValue, and
    // either a cutoff (answers true, the Move still on the board) or the Move is taken back.
    [[gnu::always_inline]] bool passBack(SearchNode& N, SearchNode& P) {
        Move& m = search.moveAt(N.currentMove);
        m.searchValue = static_cast<int16_t>(wrap16(m.searchValue + value) >> 1);
        if (value <= P.bestScore) return true;
        if (wrap16(-value) > N.bestScore) {
            N.bestScore = wrap16(-value);
            N.bestMove = N.currentMove;
            // A Move judged by its score alone is not known to be legal: the line ends above it.
            if (made)
                recordLine(search, n, m, true);
            else
                search.lineLength[n] = 0;
        }
        takeBack(N, m);
        return false;
    }

    // Takes the Moves the sorted order would hand out next at level n, as long as each is
    // judged by its score and passes back without a cutoff, in one scan of the list: each
    // averages its value into its searchValue, may raise the node's bestScore and is taken
    // back. Sets `move` to the Move after them, the first in the order (largest key, the later
    // on ties) that is made or cuts off, or NoMove when none is left. Answers false, having
    // changed nothing, where the sorted order must be used: where no Move is judged, where the
    // move limit could end the run, or where a Move other than the first tried has the key
    // -32768.
    [[gnu::always_inline]] bool takeJudgedRun(SearchNode& N, SearchNode& P, int16_t A) {
        if (n == 0 || n < search.limitLevel || N.moveCount > N.moveLimit) return false;
        const std::span<Move> list = search.listOf(N);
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
            if (!isJudged(search, negated, A) || negated <= P.bestScore)
                stop = std::max(stop, rank(i));
        }
        if (tried != 1) return false;
        int16_t runBest = -32768;  // the best value the run passes back, and its rank
        int32_t runBestRank = INT32_MIN;
        int picks = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Move& m = list[i];
            if (m.orderKey == -32768 || rank(i) <= stop) continue;
            const int16_t judged = wrap16(-m.score);
            m.searchValue = static_cast<int16_t>(wrap16(m.searchValue + judged) >> 1);
            const int16_t back = wrap16(-judged);
            if (picks == 0 || back > runBest || (back == runBest && rank(i) > runBestRank)) {
                runBest = back;
                runBestRank = rank(i);
            }
            m.orderKey = -32768;
            ++picks;
        }
        if (picks > 0 && runBest > N.bestScore) {
            N.bestScore = runBest;
            N.bestMove = static_cast<MoveIndex>(runBestRank & 0xFFFF);
            search.lineLength[n] = 0;
        }
        N.movesLeft = wrap16(N.movesLeft - picks - 1);  // the run's picks and the next one
        move =
            N.movesLeft < 0 || stop == INT32_MIN ? NoMove : static_cast<MoveIndex>(stop & 0xFFFF);
        return true;
    }

    // Up one level after a cutoff below: that level's Move is averaged with -value and taken
    // back.
    [[gnu::always_inline]] void leaveAfterCutoff() {
        position.sideToMove = otherSide(position.sideToMove);
        search.mateCounter = wrap16(search.mateCounter + 1);
        --n;
        SearchNode& up = nodes.level(n);
        Move& q = search.moveAt(up.currentMove);
        q.searchValue = static_cast<int16_t>(wrap16(q.searchValue - value) >> 1);
        unmakeMove(position, up, q);
    }

    // --- The steps -------------------------------------------------------------------------

    // A new node: its record reset and its list generated (or only summarised).
    [[gnu::always_inline]] Step enter() {
        SearchNode& N = node();
        SearchNode& P = parent();
        const int16_t A = grandparentBest();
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
        // A list expected to stop on the static test, as the last one at this level did, is
        // first only summarised: when it does stop, nothing reads its Moves.
        bool kingCaptured = false;
        staticStop = false;
        if (isStaticallyTested(search, n) && search.staticStopLast[n]) {
            const ListSummary summary = summarizeMoves(engine, N, base[n]);
            kingCaptured = summary.kingCaptured;
            staticStop = !kingCaptured && passesStaticTest(search, summary.bestStatic, A);
            if (staticStop) {
                N.bestStatic = summary.bestStatic;
                N.moveCount = summary.moveCount;
                N.legalCount = summary.moveCount;
                search.movesAdded = summary.moveCount;
                countGenerated(engine, summary.moveCount);
            }
        }
        if (!kingCaptured && !staticStop) kingCaptured = generateMoves(engine, N, base[n]);
        if (kingCaptured) {
            // The Move that led here left a king capturable.
            P.legalCount = static_cast<uint16_t>(P.legalCount - 1);
            if (n == 1) search.illegalAtRoot[P.currentMove - FirstMove] = true;
            value = search.mateCounter;
            return Step::Return;
        }
        return search.progressDue ? Step::Report : generated();
    }

    // A list generated (or summarised): the search stops, or the list's value passes up, or its
    // Moves are tried.
    [[gnu::always_inline]] Step generated() {
        if (search.stopped) {
            unwindFrom(engine, n);
            return Step::Done;
        }
        if (staticStop) {
            value = node().bestStatic;
            return Step::Return;
        }
        return afterGeneration();
    }

    // The node's Moves counted, its mobility completed and the static test applied; then the
    // first Move, the killer or the best static one.
    [[gnu::always_inline]] Step afterGeneration() {
        SearchNode& N = node();
        const int16_t A = grandparentBest();
        int16_t k = static_cast<int16_t>(N.moveCount);
        if (n > 0 && k >= N.moveLimit) k = N.moveLimit;
        N.movesLeft = k;
        completeMobilityTerm(N);
        if (isStaticallyTested(search, n))
            search.staticStopLast[n] = passesStaticTest(search, N.bestStatic, A);
        if (n == DeepestLevel) return Step::Deepest;
        if (isStaticallyTested(search, n) && search.staticStopLast[n]) {
            value = N.bestStatic;  // static stop
            return Step::Return;
        }
        if (N.moveCount == 0) return Step::Exhausted;
        move = N.killerMove != NoMove ? N.killerMove : N.bestStaticMove;
        N.movesLeft = wrap16(N.movesLeft - 1);
        return Step::Try;
    }

    // The node's next Moves in selectBest's order, kept in moveOrder. A run of Moves judged by
    // their score alone is taken here, without a step for each.
    [[gnu::always_inline]] Step next() {
        SearchNode& N = node();
        SearchNode& P = parent();
        const int16_t A = grandparentBest();
        for (;;) {
            // The first Next may take a judged run in one scan; later Moves are sorted.
            MoveOrder& order = search.moveOrder[n];
            const bool scanned = !order.runDone && takeJudgedRun(N, P, A);
            order.runDone = true;
            if (!scanned) move = order.next(search, N);
            if (move == NoMove) return Step::Exhausted;
            if (!judgeByScore(N, A)) {
                enterChild(N, P);
                return Step::Enter;
            }
            if (passBack(N, P)) return Step::Cutoff;
        }
    }

    // The node's first Move: judged by its score, or made and its child entered.
    [[gnu::always_inline]] Step tryFirst() {
        SearchNode& N = node();
        if (judgeByScore(N, grandparentBest())) return Step::Back;
        enterChild(N, parent());
        return Step::Enter;
    }

    // Every Move tried: the node's value is its best, or mate or a draw when no Move was legal.
    [[gnu::always_inline]] Step exhausted() {
        SearchNode& N = node();
        search.triedTotal += N.moveCount + 1u;
        search.margin = wrap16(search.margin - search.marginStep);
        N.legalCount &= 0xFF;
        if (N.legalCount == 0) {
            search.lineLength[n] = 0;  // its Moves are all illegal
            value = kingAttacked(position, position.sideToMove) ? wrap16(-search.mateCounter)
                                                                : search.drawScore;
        } else {
            value = N.bestScore;
        }
        return Step::Return;
    }

    // Up one level with the value, to the Move that led here.
    [[gnu::always_inline]] Step returnUp() {
        if (n == 0) return Step::Done;
        position.sideToMove = otherSide(position.sideToMove);
        search.mateCounter = wrap16(search.mateCounter + 1);
        --n;
        made = true;
        return Step::Back;
    }

    [[gnu::always_inline]] Step back() {
        return passBack(node(), parent()) ? Step::Cutoff : Step::Next;
    }

    // The reply refutes P's Move: the rest of this level is not tried.
    [[gnu::always_inline]] Step cutoff() {
        SearchNode& N = node();
        SearchNode& P = parent();
        Move& m = search.moveAt(N.currentMove);
        P.killer[0] = m.to;
        P.killer[1] = m.from;
        takeBack(N, m);
        if (n == 0) return Step::Done;  // only a child's -32768 cuts at the root
        leaveAfterCutoff();
        return Step::Next;
    }

    // Level 12 is judged off its list. A value reaching the bound leaves it as a cutoff, but
    // without a killer: nothing was made here.
    [[gnu::always_inline]] Step deepest() {
        SearchNode& N = node();
        int16_t bound = wrap16(-parent().bestScore);
        if (bound == -32768) bound = DeepestBound;
        int16_t largest = DeepestBound;
        int16_t best = -32768;
        const std::span<Move> list = search.listOf(N);
        for (int i = 0; i < N.movesLeft && i < static_cast<int>(list.size()); ++i) {
            const int16_t v = wrap16(N.mobilityTerm + list[i].score);
            if (v >= bound) {
                value = v;
                leaveAfterCutoff();
                return Step::Next;
            }
            if (v > best) best = largest = v;
        }
        value = largest;
        return Step::Return;
    }

    // Runs the steps from `step` until the search is done (answers Done) or a progress report
    // is due (answers the step to come back to). Never inlined: its caller is the one that runs
    // the progress hook, so the browser build need not make the loop resumable from inside.
    [[gnu::noinline]] Step run(Step step) {
        for (;;) {
            switch (step) {
                case Step::Enter: step = enter(); break;
                case Step::Report: return Step::Generated;
                case Step::Generated: step = generated(); break;
                case Step::AfterGeneration: step = afterGeneration(); break;
                case Step::Next: step = next(); break;
                case Step::Try: step = tryFirst(); break;
                case Step::Exhausted: step = exhausted(); break;
                case Step::Return: step = returnUp(); break;
                case Step::Back: step = back(); break;
                case Step::Cutoff: step = cutoff(); break;
                case Step::Deepest: step = deepest(); break;
                case Step::Done: return Step::Done;
            }
        }
    }
};

// The search from the root: a fresh root generated, or, with `keepLists`, the root list the
// caller has re-keyed searched again.
void searchFromRoot(EngineRecords& engine, bool keepLists) {
    SearchLoop loop(engine);
    Step step = Step::Enter;
    if (keepLists) {
        engine.search.moveOrder[0].reset();
        engine.position.sideToMove = otherSide(engine.position.sideToMove);
        step = Step::AfterGeneration;
    }
    while ((step = loop.run(step)) != Step::Done) {
        engine.search.progressDue = false;
        engine.hooks.progressReached();
    }
}

}  // namespace

void countGenerated(EngineRecords& engine, uint16_t count) {
    Search& search = engine.search;
    const uint32_t before = search.generatedTotal;
    search.generatedTotal += count;
    search.generatedCount += count;
    const uint32_t high = search.generatedTotal >> 16;
    if (high == (before >> 16)) return;
    if (search.stoppable && engine.stopRequest.load(std::memory_order_relaxed))
        search.stopped = true;
    // The search loop reports it as soon as the generation is done.
    if ((high & 7) == 0 && !(search.currentMode & Silent) && engine.hooks.progressReached)
        search.progressDue = true;
}

bool runEngine(EngineRecords& engine, uint8_t mode, Move* move) {
    Position& position = engine.position;
    Search& search = engine.search;
    if (engine.hooks.engineCallStarted) engine.hooks.engineCallStarted();
    search.currentMode = mode;
    if (mode & CheckTest) return kingAttacked(position, position.sideToMove);
    if (mode & PlayMove) {
        makeMove(position, search.rootNode(), *move);
        return false;
    }
    setUp(engine, mode);
    searchFromRoot(engine, (mode & KeepLists) != 0);
    if (search.stoppable) {
        search.rootLineLength = search.lineLength[0];
        std::copy_n(search.lines[0], search.lineLength[0], search.rootLine);
        search.rootLineScore = search.rootNode().bestScore;
        // Taken and taken back, and not the one the stop interrupted.
        const SearchNode& root = search.rootNode();
        const std::span<Move> list = search.listOf(root);
        for (size_t i = 0; i < list.size(); ++i) {
            const MoveIndex index = static_cast<MoveIndex>(list.data() - search.arena.records + i);
            search.searchedAtRoot[i] =
                search.stopped && list[i].orderKey == -32768 && index != root.currentMove;
        }
    }
    return search.rootNode().legalCount == 0;
}

bool isIllegalAtRoot(const Search& search, MoveIndex index) {
    const int offset = index - search.nodes.parentRecord().listEnd;
    return offset >= 0 && offset < MaxMovesPerList && search.illegalAtRoot[offset];
}

}  // namespace tavlo
