// Feeds arbitrary bytes to setUpFromFen as a FEN, as tavlo-engine reads its FEN argument. A
// refused FEN must leave the position as it was. An accepted one must be a position the
// engine can hold: perft 2 (whole, and root Move by root Move as divide counts it) and a
// level-2 search followed by a search over the kept list must run over it and leave it as
// they found it, and the search must agree with perft on the legal root Moves.
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/perft.h"
#include "engine/search.h"
#include "tests/fuzz/engine_checks.h"

using namespace tavlo;

namespace {

Engine engine;
EngineRecords& records = engineRecords(engine);
const Position& position = records.position;
Search& search = records.search;

struct Snapshot {
    Position position;
    uint8_t epSquare;
};

Snapshot take() { return {position, engine.gameEpSquare()}; }

bool unchanged(const Snapshot& before) {
    return std::memcmp(&before.position, &position, sizeof position) == 0 &&
           before.epSquare == engine.gameEpSquare();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fen(reinterpret_cast<const char*>(data), size);
    engine.reset();
    const Snapshot before = take();
    std::string error;
    if (!engine.setUpFromFen(fen, error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(unchanged(before));
        return 0;
    }
    fuzz::checkPositionHolds(position);
    const Snapshot set = take();

    const uint64_t whole = engine.perft(2);
    FUZZ_CHECK(unchanged(set));
    // The side not to move is never in check, so the side to move can capture no king.
    FUZZ_CHECK(engine.perftRoot());
    uint64_t divided = 0;
    uint16_t legal = 0;
    for (MoveIndex i = search.nodes.parentRecord().listEnd; i < search.rootNode().listEnd; ++i) {
        const int64_t count = engine.perftMove(i, 2);
        FUZZ_CHECK(unchanged(set));
        if (count < 0) continue;
        divided += static_cast<uint64_t>(count);
        ++legal;
    }
    FUZZ_CHECK(divided == whole);

    search.searchLevel = 2;
    runEngine(records, Silent);
    FUZZ_CHECK(unchanged(set));
    SearchNode& root = search.rootNode();
    FUZZ_CHECK((root.legalCount & 0xFF) == legal);
    if (legal > 0) FUZZ_CHECK(root.bestMove != NoMove && !isIllegalAtRoot(search, root.bestMove));
    // Again over the kept list, re-keyed as the search command does before a further MODE.
    root.movesLeft = static_cast<int16_t>(root.moveCount);
    for (Move& m : search.listOf(root)) m.orderKey = static_cast<int16_t>(-m.searchValue);
    runEngine(records, KeepLists | Silent);
    FUZZ_CHECK(unchanged(set));
    runEngine(records, CheckTest | Silent);
    return 0;
}
