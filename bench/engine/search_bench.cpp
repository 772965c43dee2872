// Full searches (mode 0x00) from the initial position and a fixed set of middlegame and
// endgame positions: time per search and generated Moves per second.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/engine/positions.h"
#include "engine/engine.h"
#include "engine/search.h"

namespace tavlo::bench {
namespace {

std::vector<const char*> positionSet() {
    std::vector<const char*> set = {"startpos"};
    for (const char* fen : MiddlegamePositions) set.push_back(fen);
    for (const char* fen : EndgamePositions) set.push_back(fen);
    return set;
}

// One full search of the position at the level; answers the Moves it generated.
uint64_t searchOnce(benchmark::State& state, const char* fen, int level) {
    state.PauseTiming();
    resetEngine();
    std::string error;
    if (!setUpFromFen(fen, error)) throw std::runtime_error(error);
    search.searchLevel = static_cast<uint8_t>(level);
    state.ResumeTiming();
    runEngine(0x00);
    return search.generatedTotal;
}

// One search of one position at one level per iteration.
void FullSearch(benchmark::State& state, const char* fen) {
    uint64_t generated = 0;
    for (auto _ : state) generated += searchOnce(state, fen, static_cast<int>(state.range(0)));
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
    state.counters["generated"] = static_cast<double>(search.generatedTotal);
}

// Every position of the set at one level, one after the other: the set's average rate.
void PositionSet(benchmark::State& state) {
    uint64_t generated = 0;
    for (auto _ : state)
        for (const char* fen : positionSet())
            generated += searchOnce(state, fen, static_cast<int>(state.range(0)));
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
}

const int registered = [] {
    for (int level : {4, 6, 8, 10, 12})
        benchmark::RegisterBenchmark("InitialPosition", FullSearch, "startpos")
            ->Arg(level)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(level >= 10 ? 1 : 3);
    for (int level : {4, 6, 8})
        benchmark::RegisterBenchmark("PositionSet", PositionSet)
            ->Arg(level)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return 0;
}();

}  // namespace
}  // namespace tavlo::bench

BENCHMARK_MAIN();
