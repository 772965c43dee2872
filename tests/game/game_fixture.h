// Shared set-up of the game tests: every record back to the program's start, a temporary
// current directory holding a small image cache, and helpers to script clicks on squares, to
// set up positions through saved-game files and to read the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/move.h"
#include "game/play_state.h"
#include "platform/headless/headless.h"
#include "tests/support/test_files.h"

namespace tavlo::test {

namespace headless = platform::headless;

// Every record of every module as the program starts, and the headless platform reset.
void resetProgram();

// The image cache of fixture pictures: squares and pieces 48 x 48, button faces 72 x 24 (the
// level buttons 40 x 24), strip pieces 8 x 16, and the glyphs of the test font, which tell every
// character apart however closely the text sets them.
const Bytes& fixtureImageCache();

// A little-endian 16-bit value into a byte image.
void put16(Bytes& bytes, size_t at, uint16_t value);

// A square by name ("e2") and the screen point at its centre.
Square squareOf(const char* name);
struct Point {
    uint16_t x, y;
};
Point squareCentre(const char* name, bool flipped = false);
// Script events: a click on a square; both clicks of a move ("e2e4").
void clickSquare(const char* name, bool flipped = false);
void clickMove(const char* move, bool flipped = false);
void clickMoves(std::initializer_list<const char*> moves);
void typeKey(uint8_t code);

// The saved-game image of the FEN position (empty history, the given level), as "save.NNN".
void writePositionFile(const std::string& fen, uint8_t level, uint16_t number = 1);

// The engine's board and piece list as they stand.
Board boardNow();
PieceList piecesNow();

// The board byte on a square, and the type of the piece there (NoPiece when empty).
PieceId pieceOn(const char* square);
uint8_t typeOn(const char* square);

// Whether the text box of `pieces` middle pieces at (x, y) shows exactly `text`: drawing the
// box and the text again changes no pixel. A failure tells the text the box shows.
::testing::AssertionResult boxShows(uint16_t x, uint16_t y, uint16_t pieces, const char* text);

// The play loop after the new-game set-up, step by step; `observe` sees every step about to run.
bool runGame(const std::function<void(PlayStep)>& observe = {});
// The new-game set-up of the main loop, without running the play loop.
void startGame();
// Runs steps from `step` until `until` answers true for the step about to run (or the game
// ends); answers that step.
PlayStep runSteps(PlayStep step, const std::function<bool(PlayStep)>& until);

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    std::string directory_;
    std::string previous_;
};

}  // namespace tavlo::test
