// Generation (with its scoring) and perft: the engine's raw speed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/engine/positions.h"
#include "engine/engine.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "engine/search.h"

namespace tavlo::bench {
namespace {

void setUp(const char* fen) {
    resetEngine();
    std::string error;
    if (!setUpFromFen(fen, error)) throw std::runtime_error(error);
}

// Generates the root list of every middlegame position over and over.
void RootGeneration(benchmark::State& state) {
    uint64_t generated = 0;
    for (auto _ : state) {
        for (const char* fen : MiddlegamePositions) {
            state.PauseTiming();
            setUp(fen);
            perftRoot();
            state.ResumeTiming();
            for (int i = 0; i < 1000; ++i) {
                search.movesAdded = 0;
                generateMoves(rootNode(), 0);
                generated += search.movesAdded;
            }
            benchmark::DoNotOptimize(rootNode().listEnd);
        }
    }
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
}
BENCHMARK(RootGeneration)->Unit(benchmark::kMillisecond);

void PerftInitialPosition(benchmark::State& state) {
    uint64_t nodes = 0;
    for (auto _ : state) {
        setUp("startpos");
        nodes = perft(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["leaves"] = static_cast<double>(nodes);
}
BENCHMARK(PerftInitialPosition)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlo::bench

BENCHMARK_MAIN();
