// Full searches (mode 0x00) from the initial position and a fixed set of middlegame and
// endgame positions: time per search and generated Moves per second (from the engine's 64-bit
// count, which never wraps).
//
// The level 10 and 12 searches of the initial position take minutes and run only on request:
// TAVLO_BENCH_DEEP=1 search_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/benchmark_positions.h"
#include "engine/engine.h"

namespace tavlo::bench {
namespace {

// The engine the benchmarks run.
Engine& benchEngine() {
    static Engine engine;
    return engine;
}

// One full search of the position at the level; answers the Moves it generated.
uint64_t searchOnce(benchmark::State& state, const char* fen, int level) {
    state.PauseTiming();
    benchEngine().reset();
    std::string error;
    if (!benchEngine().setUpFromFen(fen, error)) throw std::runtime_error(error);
    const uint64_t before = benchEngine().generatedCount();
    state.ResumeTiming();
    benchEngine().searchAtLevel(static_cast<uint8_t>(level));
    return benchEngine().generatedCount() - before;
}

// One search of one position at one level per iteration.
void FullSearch(benchmark::State& state, const char* fen) {
    uint64_t generated = 0;
    for (auto _ : state) generated += searchOnce(state, fen, static_cast<int>(state.range(0)));
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
    state.counters["generated"] = static_cast<double>(benchEngine().searchFigures().generatedTotal);
}

// Every position of the set at one level, one after the other: the set's average rate.
void PositionSet(benchmark::State& state) {
    uint64_t generated = 0;
    for (auto _ : state)
        for (const char* fen : SearchPositions)
            generated += searchOnce(state, fen, static_cast<int>(state.range(0)));
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
}

bool deepRequested() {
    const char* deep = std::getenv("TAVLO_BENCH_DEEP");
    return deep != nullptr && std::strcmp(deep, "1") == 0;
}

const int registered = [] {
    for (int level : {4, 6, 8, 10, 12}) {
        if (level >= 10 && !deepRequested()) continue;
        benchmark::RegisterBenchmark("InitialPosition", FullSearch, "startpos")
            ->Arg(level)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(level >= 10 ? 1 : 3);
    }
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
