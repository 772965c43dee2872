// Shared set-up for the engine tests: a fresh engine on a FEN position, and the root list of
// the side to move in coordinate notation.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/coordinate_notation.h"
#include "engine/engine.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "engine/search.h"

namespace tavlo::testing {

// The engine the tests work on, and its records, which they read and set directly to check the
// figures.
inline Engine& testEngine() {
    static Engine engine;
    return engine;
}
inline EngineRecords& records() { return engineRecords(testEngine()); }

inline void setUpFen(const std::string& fen) {
    testEngine().reset();
    std::string error;
    ASSERT_TRUE(testEngine().setUpFromFen(fen, error)) << fen << ": " << error;
}

// Generates the root list (no king capture expected) and answers its Moves.
inline std::span<Move> rootMoves() {
    EXPECT_TRUE(perftRoot(records())) << "the side to move can capture a king";
    return records().search.listOf(records().search.rootNode());
}

inline std::vector<std::string> coordinates(std::span<Move> moves) {
    std::vector<std::string> texts;
    for (const Move& m : moves) texts.push_back(coordinateText(m));
    return texts;
}

inline Move* findMove(std::span<Move> moves, const std::string& text) {
    for (Move& m : moves)
        if (coordinateText(m) == text) return &m;
    return nullptr;
}

constexpr Square sq(const char* name) {
    Square square = 0;
    parseSquare(name, square);
    return square;
}

}  // namespace tavlo::testing
