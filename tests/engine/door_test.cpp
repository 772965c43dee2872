// The door keeps its calls in order: calls out of order are refused and change nothing,
// handles into an ended root list name no Move, the saved-game check leaves the engine as it
// was, and one reset clears the hooks and the stop request with the rest.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/coordinate_notation.h"
#include "engine/engine.h"

namespace tavlo::testing {
namespace {

constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The root list as text, each Move with its values.
std::vector<std::string> rootList(const Engine& engine) {
    std::vector<std::string> texts;
    for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i) {
        const Move m = engine.rootMove(i);
        texts.push_back(coordinateText(m) + " " + std::to_string(m.searchValue) + " " +
                        std::to_string(m.orderKey) + (engine.isLegalRootMove(i) ? "" : " illegal"));
    }
    return texts;
}

bool isNoMove(const Move& m) {
    const Move none{};
    return std::memcmp(&m, &none, sizeof m) == 0;
}

class DoorTest : public ::testing::Test {
  protected:
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();

    void setUp(const char* fen) {
        std::string error;
        ASSERT_TRUE(engine->setUpFromFen(fen, error)) << error;
    }
};

TEST_F(DoorTest, NothingIsPlayedOrSearchedBeforeTheSideToMoveIsKnown) {
    Move none{};
    EXPECT_FALSE(engine->beginGame());  // no position yet
    EXPECT_FALSE(engine->listMoves());
    EXPECT_FALSE(engine->passTurn());
    EXPECT_FALSE(engine->playGameMove(none));
    EXPECT_FALSE(engine->takeBackGameMove(none));
    EXPECT_TRUE(engine->searchAtLevel(2, true).refused);
    EXPECT_TRUE(engine->searchAgain().refused);
    EXPECT_EQ(engine->rootBegin(), engine->rootEnd());

    // The initial position takes its side from beginGame.
    engine->setUpInitialPosition();
    EXPECT_FALSE(engine->passTurn());
    EXPECT_TRUE(engine->searchAtLevel(2, true).refused);
    EXPECT_EQ(engine->searchFigures().generatedTotal, 0u);
    ASSERT_TRUE(engine->beginGame());
    ASSERT_TRUE(engine->passTurn());
    EXPECT_EQ(engine->gameSideToMove(), WhiteToMove);
    EXPECT_EQ(engine->lastSearchResult().legalCount, 20u);
}

TEST_F(DoorTest, OnlyAListingOrASearchOfThePresentPositionIsSearchedAgain) {
    setUp(Kiwipete);
    EXPECT_TRUE(engine->searchAgain().refused);  // set up, not yet listed
    ASSERT_TRUE(engine->listMoves());
    EXPECT_FALSE(engine->searchAgain().refused);
    const SearchResult searched = engine->searchAtLevel(3, true);
    EXPECT_FALSE(searched.refused);
    EXPECT_FALSE(engine->searchAgain().refused);
    RootOrder order;
    engine->orderRootMoves(order);
    EXPECT_EQ(order.count, searched.legalCount);

    // A move played ends the list: its handles name nothing until the turn passes.
    const MoveIndex handle = searched.bestMove;
    Move move = engine->rootMove(handle);
    ASSERT_TRUE(engine->playGameMove(move));
    EXPECT_TRUE(engine->searchAgain().refused);
    EXPECT_TRUE(isNoMove(engine->rootMove(handle)));
    EXPECT_FALSE(engine->isLegalRootMove(handle));
    EXPECT_FALSE(engine->previewRootMove(handle));
    EXPECT_EQ(engine->findRootMove(move), NoMove);
    EXPECT_EQ(engine->rootBegin(), engine->rootEnd());
    engine->orderRootMoves(order);
    EXPECT_EQ(order.count, 0u);
    ASSERT_TRUE(engine->passTurn());
    EXPECT_FALSE(engine->searchAgain().refused);
    // Outside the list, before its first Move or past its last.
    EXPECT_TRUE(isNoMove(engine->rootMove(NoMove)));
    EXPECT_TRUE(isNoMove(engine->rootMove(engine->rootEnd())));
    EXPECT_FALSE(engine->isLegalRootMove(engine->rootEnd()));
}

TEST_F(DoorTest, OneMoveIsShownAtATimeAndTakenBackBeforeAnythingElse) {
    setUp(Kiwipete);
    ASSERT_TRUE(engine->listMoves());
    const std::string fen = engine->positionFen();
    const std::vector<std::string> listed = rootList(*engine);
    const MoveIndex first = engine->rootBegin();
    const MoveIndex second = static_cast<MoveIndex>(first + 1);
    ASSERT_TRUE(engine->previewRootMove(first));
    EXPECT_NE(engine->positionFen(), fen);
    EXPECT_FALSE(engine->previewRootMove(second));
    EXPECT_FALSE(engine->endPreview(second));
    EXPECT_FALSE(engine->listMoves());
    EXPECT_TRUE(engine->searchAgain().refused);
    Move move = engine->rootMove(second);
    EXPECT_FALSE(engine->playGameMove(move));
    ASSERT_TRUE(engine->endPreview(first));
    EXPECT_FALSE(engine->endPreview(first));
    EXPECT_EQ(engine->positionFen(), fen);
    EXPECT_EQ(rootList(*engine), listed);
    EXPECT_TRUE(engine->listMoves());
}

TEST_F(DoorTest, TheSavedGameCheckLeavesTheEngineAsItWas) {
    setUp(Kiwipete);
    const SearchResult searched = engine->searchAtLevel(3, true);
    const std::vector<std::string> listed = rootList(*engine);
    const SearchFigures figures = engine->searchFigures();
    const uint64_t generated = engine->generatedCount();
    const std::string fen = engine->positionFen();
    EngineSnapshot snapshot;
    engine->takeSnapshot(snapshot);

    // A game of one move from here: the check walks it forward and back.
    const Move played = engine->rootMove(searched.bestMove);
    EngineSnapshot after;
    {
        const auto other = std::make_unique<Engine>();
        std::string error;
        ASSERT_TRUE(other->setUpFromFen(Kiwipete, error));
        ASSERT_TRUE(other->listMoves());
        Move move = played;
        ASSERT_TRUE(other->playGameMove(move));
        ASSERT_TRUE(other->passTurn());
        other->takeSnapshot(after);
        std::vector<Move> history = {move};
        EXPECT_TRUE(engine->isPlayableGame(after, history, 1));
        EXPECT_TRUE(engine->isPlayableGame(snapshot, history, 0));
        history[0].to ^= 0x01;  // a record no Move of the position plays like
        EXPECT_FALSE(engine->isPlayableGame(after, history, 1));
    }
    EXPECT_EQ(engine->positionFen(), fen);
    EXPECT_EQ(rootList(*engine), listed);
    EXPECT_EQ(engine->searchFigures().generatedTotal, figures.generatedTotal);
    EXPECT_EQ(engine->searchFigures().triedTotal, figures.triedTotal);
    EXPECT_EQ(engine->generatedCount(), generated);
    EXPECT_EQ(engine->lastSearchResult().bestMove, searched.bestMove);
    EXPECT_FALSE(engine->searchAgain().refused);  // no listing needed
}

int callsStarted = 0;

TEST_F(DoorTest, OneResetClearsTheHooksAndTheStopRequest) {
    engine->installProgressHooks({[] { ++callsStarted; }, nullptr});
    engine->requestStop();
    engine->setMadeLimit(1);
    engine->reset();
    setUp("startpos");
    const SearchResult result = engine->searchAtLevel(4, true);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(callsStarted, 0);
    EXPECT_EQ(coordinateText(engine->rootMove(result.bestMove)), "e2e4");
}

}  // namespace
}  // namespace tavlo::testing
