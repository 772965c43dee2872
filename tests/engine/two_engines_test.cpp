// Two engines at once: each keeps its own position and records, so two searches on two
// threads give exactly what each gives alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/coordinate_notation.h"
#include "engine/engine.h"

namespace tavlo::testing {
namespace {

// What one search leaves: its answer, its figures and every root Move's values.
struct Outcome {
    std::string bestMove;
    int bestScore = 0;
    unsigned legal = 0;
    uint32_t generated = 0, tried = 0;
    int margin = 0;
    uint64_t generatedCount = 0;
    std::vector<std::string> root;  // each root Move with its score, searchValue and orderKey
    bool operator==(const Outcome&) const = default;
};

Outcome searchOn(Engine& engine, const char* fen, uint8_t level) {
    engine.reset();
    std::string error;
    EXPECT_TRUE(engine.setUpFromFen(fen, error)) << error;
    const SearchResult result = engine.searchAtLevel(level, true);
    const SearchFigures figures = engine.searchFigures();
    Outcome outcome{
        result.bestMove == NoMove ? "none" : coordinateText(engine.rootMove(result.bestMove)),
        result.bestScore,
        result.legalCount,
        figures.generatedTotal,
        figures.triedTotal,
        figures.margin,
        engine.generatedCount(),
        {}};
    for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i) {
        const Move& m = engine.rootMove(i);
        outcome.root.push_back(coordinateText(m) + " " + std::to_string(m.score) + " " +
                               std::to_string(m.searchValue) + " " + std::to_string(m.orderKey));
    }
    return outcome;
}

TEST(TwoEngines, SearchOnTwoThreadsAsEachDoesAlone) {
    struct Job {
        const char* fen;
        uint8_t level;
    };
    // Each generates about a million Moves or more, so that the two searches overlap.
    const Job jobs[2] = {
        {"startpos", 6},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    };
    const auto first = std::make_unique<Engine>();
    const auto second = std::make_unique<Engine>();
    Engine* engines[2] = {first.get(), second.get()};

    Outcome alone[2];
    for (int i = 0; i < 2; ++i) alone[i] = searchOn(*engines[i], jobs[i].fen, jobs[i].level);
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_GT(alone[0].generatedCount, 500000u);
    EXPECT_GT(alone[1].generatedCount, 500000u);

    // Each engine now searches the other's position first, so that nothing of its own last
    // search could stand in for the answer.
    for (int i = 0; i < 2; ++i) searchOn(*engines[i], jobs[1 - i].fen, 2);
    Outcome together[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread(
            [&, i] { together[i] = searchOn(*engines[i], jobs[i].fen, jobs[i].level); });
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(together[i], alone[i]) << jobs[i].fen;
}

}  // namespace
}  // namespace tavlo::testing
