// Generation (with its scoring) and perft: the engine's raw speed.
//
// Generation is measured over a few thousand distinct positions taken in turn, so that no
// single position's branches are learnt by the processor: each is put in place by copying
// what the generator reads (board, piece list, root node: about 300 bytes), then generated
// once. InstallOnly times the copying alone, to be subtracted from Generation's time per
// position. Summary measures the summaries the search makes of lists it expects to stop on the
// static test.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/benchmark_positions.h"
#include "engine/engine.h"
#include "engine/engine_state.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "engine/search.h"

namespace tavlo::bench {
namespace {

// The engine the benchmarks run, and its records, which the generation benchmarks set
// directly.
Engine& benchEngine() {
    static Engine engine;
    return engine;
}
EngineRecords& records() { return engineRecords(benchEngine()); }

void setUp(const char* fen) {
    benchEngine().reset();
    std::string error;
    if (!benchEngine().setUpFromFen(fen, error)) throw std::runtime_error(error);
}

// What the generator reads of a position, besides the constant mobility weights.
struct StoredPosition {
    Board board;
    PieceList pieceList;
    SideCode sideToMove;
    CastlingRights castlingRights;  // the side to move's
    uint8_t epSquare;
};

constexpr size_t RotationSize = 4096;
constexpr int WalkLength = 16;

// Positions along random legal walks (a fixed seed, so every run sees the same ones) from each
// middlegame and endgame position in turn, every position kept once.
std::vector<StoredPosition> collectPositions() {
    std::vector<const char*> starts(std::begin(MiddlegamePositions), std::end(MiddlegamePositions));
    starts.insert(starts.end(), std::begin(EndgamePositions), std::end(EndgamePositions));
    std::mt19937 random(20240601);
    std::set<std::string> seen;
    std::vector<StoredPosition> positions;
    for (size_t walk = 0; positions.size() < RotationSize; ++walk) {
        setUp(starts[walk % starts.size()]);
        benchEngine().listMoves();
        for (int ply = 0; ply < WalkLength && positions.size() < RotationSize; ++ply) {
            std::vector<MoveIndex> legal;
            for (MoveIndex i = benchEngine().rootBegin(); i < benchEngine().rootEnd(); ++i)
                if (benchEngine().isLegalRootMove(i)) legal.push_back(i);
            if (legal.empty()) break;
            Move move = benchEngine().rootMove(legal[random() % legal.size()]);
            benchEngine().playGameMove(move);
            benchEngine().passTurn();
            const StoredPosition stored{records().position.board, records().position.pieceList,
                                        records().position.gameSideToMove,
                                        records().position.gameCastlingRights[0],
                                        records().position.epSquare};
            std::string key(reinterpret_cast<const char*>(&stored.board), sizeof(Board));
            key += {static_cast<char>(stored.sideToMove), static_cast<char>(stored.castlingRights),
                    static_cast<char>(stored.epSquare)};
            if (seen.insert(key).second) positions.push_back(stored);
        }
    }
    perftRoot(records());  // the node stack as a generation from the root expects it
    return positions;
}

void install(const StoredPosition& stored) {
    records().position.board = stored.board;
    records().position.pieceList = stored.pieceList;
    records().position.sideToMove = stored.sideToMove;
    records().search.rootNode() = SearchNode{};
    records().search.rootNode().castlingRights = stored.castlingRights;
    records().search.nodes.parentRecord().epSquare = stored.epSquare;
    records().search.movesAdded = 0;
}

// Each stored position in turn, generated once at the root.
void Generation(benchmark::State& state) {
    const std::vector<StoredPosition> positions = collectPositions();
    const uint64_t before = benchEngine().generatedCount();
    for (auto _ : state) {
        for (const StoredPosition& stored : positions) {
            install(stored);
            generateMoves(records(), records().search.rootNode(), 0);
        }
        benchmark::DoNotOptimize(records().search.rootNode().listEnd);
    }
    const double count = static_cast<double>(positions.size() * state.iterations());
    state.counters["moves/s"] = benchmark::Counter(
        static_cast<double>(benchEngine().generatedCount() - before), benchmark::Counter::kIsRate);
    state.counters["ns/position"] =
        benchmark::Counter(count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["moves/position"] =
        static_cast<double>(benchEngine().generatedCount() - before) / count;
}
BENCHMARK(Generation)->Unit(benchmark::kMicrosecond);

// The same positions summarised (length, best static score, king capture) without a list.
void Summary(benchmark::State& state) {
    const std::vector<StoredPosition> positions = collectPositions();
    uint64_t moves = 0;
    for (auto _ : state) {
        for (const StoredPosition& stored : positions) {
            install(stored);
            moves += summarizeMoves(records(), records().search.rootNode(), 0).moveCount;
        }
    }
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["ns/position"] =
        benchmark::Counter(static_cast<double>(positions.size() * state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Summary)->Unit(benchmark::kMicrosecond);

// The copying of Generation without the generation.
void InstallOnly(benchmark::State& state) {
    const std::vector<StoredPosition> positions = collectPositions();
    for (auto _ : state) {
        for (const StoredPosition& stored : positions) {
            install(stored);
            benchmark::ClobberMemory();
        }
    }
    state.counters["ns/position"] =
        benchmark::Counter(static_cast<double>(positions.size() * state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(InstallOnly)->Unit(benchmark::kMicrosecond);

void PerftInitialPosition(benchmark::State& state) {
    uint64_t nodes = 0;
    for (auto _ : state) {
        setUp("startpos");
        nodes = perft(records(), static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["leaves"] = static_cast<double>(nodes);
}
BENCHMARK(PerftInitialPosition)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlo::bench

BENCHMARK_MAIN();
