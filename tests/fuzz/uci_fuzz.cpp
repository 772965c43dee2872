// Feeds arbitrary bytes to the UCI command loop of tavlo-engine as its input lines. After the
// session the engine must hold a position it can hold, with the side not to move out of check
// (no illegal move was played), and every bestmove must name a move or 0000, and its ponder
// move, when it names one, a move.
//
// Searches are capped at level 3 (runUci's highestLevel): "go depth 12" or "setoption name
// Level value 12" would otherwise take seconds on a busy position and stall the fuzzer. The
// commands take the same paths at every level; the cap only shortens the search itself.
#include <sstream>
#include <string>

#include "engine/perft.h"
#include "engine/search.h"
#include "tests/fuzz/engine_checks.h"
#include "tools/tavlo-engine/uci.h"

using namespace tavlo;

namespace {

constexpr int HighestLevel = 3;

bool isMoveText(const std::string& word) {
    if (word == "0000") return true;
    const auto square = [&](size_t at) {
        return word[at] >= 'a' && word[at] <= 'h' && word[at + 1] >= '1' && word[at + 1] <= '8';
    };
    const bool promotion =
        word.size() == 5 && std::string("qrnb").find(word[4]) != std::string::npos;
    return (word.size() == 4 || promotion) && square(0) && square(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    static Engine engine;
    FUZZ_CHECK(runUci(engine, in, out, HighestLevel) == 0);

    fuzz::checkPositionHolds(engineRecords(engine).position);
    FUZZ_CHECK(engine.perftRoot());
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);) {
        if (line.rfind("bestmove ", 0) != 0) continue;
        std::istringstream words(line.substr(9));
        std::string move, ponder, reply, rest;
        words >> move >> ponder >> reply >> rest;
        FUZZ_CHECK(isMoveText(move));
        FUZZ_CHECK(ponder.empty() ? reply.empty() : ponder == "ponder" && isMoveText(reply));
        FUZZ_CHECK(rest.empty());
    }
    return 0;
}
