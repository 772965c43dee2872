// The benchmark positions: middlegames and endgames, and the search set that `tavlo-engine
// bench` and the search benchmark share. Their counts are the engine's signature
// (tests/engine/bench_signature.txt), so they stand beside the engine, for the tools and the
// benchmarks alike.
#pragma once

#include <array>
#include <iterator>

namespace tavlo::bench {

inline constexpr const char* MiddlegamePositions[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB1QBPPP/2R2RK1 w - - 0 12",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 w - - 0 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "3r1rk1/p1q2ppp/1pn1pn2/2b5/2P5/P1N1PN2/1PQ1BPPP/R4RK1 b - - 0 15",
};

inline constexpr const char* EndgamePositions[] = {
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6P1/5PK1/r7 b - - 0 40",
    "8/8/3k4/3p4/3P1K2/8/8/8 w - - 0 1",
};

// The search set in the order its positions are numbered: the initial position (0), the
// middlegames (1 to 8), then the endgames (9 to 12).
inline constexpr auto SearchPositions = [] {
    std::array<const char*, 1 + std::size(MiddlegamePositions) + std::size(EndgamePositions)> set{};
    auto at = set.begin();
    *at++ = "startpos";
    for (const char* fen : MiddlegamePositions) *at++ = fen;
    for (const char* fen : EndgamePositions) *at++ = fen;
    return set;
}();

}  // namespace tavlo::bench
