/*
 * Puts the program into a known state for each game test and lets the test drive and inspect it.
 * GameTest makes a temporary current directory, writes a generated image cache there and resets
 * the program; a test then queues clicks and keys, which runGame, runSteps or the main loop use
 * up. The helpers work on global records and relative file names, so they rely on that set-up
 * having come first.
 */
#include "tests/game/game_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/engine.h"
#include "game/command_flags.h"
#include "game/game.h"
#include "game/game_history.h"
#include "game/main_loop.h"
#include "game/notation.h"
#include "game/play_loop.h"
#include "game/saved_game.h"
#include "tests/ui/ui_fixture.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"
#include "ui/screen.h"

namespace tavlo::test {

namespace fs = std::filesystem;

void resetProgram() {
    headless::reset();
    // Unqualified, the name would find this very function and recurse without end.
    tavlo::resetProgram();
}

void put16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

namespace {

Bytes fourBitImage(uint16_t slot, uint16_t width, uint16_t height) {
    return bmp4(width, height, [=](int x, int y) {
        // Diagonal bands of 6-pixel blocks, shifted by slot: slot 3 at (13, 7) gives 15 + 2 + 1 =
        // 18, so colour 2. As 5 and 16 share no factor, slots less than 16 apart differ at the
        // same point.
        return static_cast<uint8_t>((slot * 5 + x / 6 + y / 6) % 16);
    });
}

struct Size {
    uint16_t width, height;
};
Size fixtureSize(uint16_t slot) {
    if (slot >= SlotLightSquare && slot < SlotGlyphBase) return {48, 48};
    if (slot >= SlotPlusRaised && slot <= SlotMinusPressed) return {40, 24};
    if (slot <= SlotReplayPressed) return {72, 24};
    if (slot == SlotLogo) return {64, 32};
    return {8, 16};  // text-box and side-bar pieces
}

Bytes makeImageCache() {
    const fs::path previous = fs::current_path();
    // mkdtemp replaces the X's in place, so the string afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "tavlo-images-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fs::current_path(pattern);
    for (const NamedImage& image : ImageLoadOrder) {
        const Size s = fixtureSize(image.slot);
        writeFile(image.fileName, fourBitImage(image.slot, s.width, s.height));
    }
    for (uint16_t code = 1; code <= GlyphCount; ++code)
        writeFile(glyphFileName(code).text, bmp1(8, [code](int y) {
                      return fixtureGlyphRow(static_cast<uint8_t>(code), y);
                  }));
    // With no tavlo.dat in the fresh directory, loading reads the single pictures and writes the
    // cache that is read back below.
    resetImages();
    loadImages();
    Bytes cache = readFile("tavlo.dat");
    fs::current_path(previous);
    fs::remove_all(pattern);
    resetImages();
    if (cache.empty()) throw std::runtime_error("no image cache written");
    return cache;
}

}  // namespace

const Bytes& fixtureImageCache() {
    static const Bytes cache = makeImageCache();
    return cache;
}

Square squareOf(const char* name) {
    Square square = 0;
    parseSquare(name, square);
    return square;
}

Point squareCentre(const char* name, bool flipped) {
    // Rows count down from rank 8: e2 is column 4, row 6, and on a flipped board column 3, row 1.
    int column = name[0] - 'a';
    int row = '8' - name[1];
    if (flipped) {
        column = 7 - column;
        row = 7 - row;
    }
    return {static_cast<uint16_t>(BoardLeft + SquareSize * column + SquareSize / 2),
            static_cast<uint16_t>(BoardTop + SquareSize * row + SquareSize / 2)};
}

void clickSquare(const char* name, bool flipped) {
    const Point p = squareCentre(name, flipped);
    headless::click(p.x, p.y);
}

void clickMove(const char* move, bool flipped) {
    const char from[3] = {move[0], move[1], 0};
    clickSquare(from, flipped);
    // The rest of the string is already terminated; a promotion letter after it does no harm, as
    // squareCentre reads two characters.
    clickSquare(move + 2, flipped);
}

void clickMoves(std::initializer_list<const char*> moves) {
    for (const char* m : moves) clickMove(m);
}

void typeKey(uint8_t code) { headless::push(headless::Key{code}); }

void writePositionFile(const std::string& fen, uint8_t level, uint16_t number) {
    std::string error;
    if (!game.engine.setUpFromFen(fen, error)) throw std::runtime_error(fen + ": " + error);
    // The level goes into the image through the engine, so it is switched only while the image is
    // filled. The position set up above stays in the engine.
    const uint8_t keptLevel = game.engine.searchLevel();
    game.engine.setSearchLevel(level);
    static SavedGame image;
    fillSavedGame(image);
    game.engine.setSearchLevel(keptLevel);
    const Bytes bytes(reinterpret_cast<const uint8_t*>(&image),
                      reinterpret_cast<const uint8_t*>(&image) + sizeof image);
    writeFile(savedGameName(number).text, bytes);
}

namespace {
EngineSnapshot snapshot;
}

Board boardNow() {
    game.engine.takeSnapshot(snapshot);
    return snapshot.board;
}

PieceList piecesNow() {
    game.engine.takeSnapshot(snapshot);
    return snapshot.pieceList;
}

PieceId pieceOn(const char* square) { return game.engine.pieceAt(squareOf(square)); }

uint8_t typeOn(const char* square) {
    const PieceId id = pieceOn(square);
    return id == 0 ? static_cast<uint8_t>(NoPiece) : game.engine.pieceType(id);
}

::testing::AssertionResult boxShows(uint16_t x, uint16_t y, uint16_t pieces, const char* text) {
    static uint8_t before[ScreenHeight][ScreenWidth];
    std::memcpy(before, display.screen.pixels, sizeof before);
    // Drawing the empty box first wipes what stands there, so characters left over beyond the text
    // count as a difference.
    drawStrip(x, y, 8, 0, pieces, SlotTextBox);
    drawText(x, y, textColours(), text);
    const bool same = std::memcmp(before, display.screen.pixels, sizeof before) == 0;
    // Restored before the failure text is built, so textAt reads what the box really showed and
    // the check leaves the screen as it was.
    std::memcpy(display.screen.pixels, before, sizeof before);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the box shows \"" << textAt(x, y, textColours()) << "\", not \"" << text << "\"";
}

void startGame() { startNewGame(); }

PlayStep runSteps(PlayStep step, const std::function<bool(PlayStep)>& until) {
    // The condition is asked before a step runs, so the answered step has not run yet.
    while (step != PlayStep::Quit && step != PlayStep::Restart && !until(step))
        step = runStep(step);
    return step;
}

bool runGame(const std::function<void(PlayStep)>& observe) {
    startGame();
    PlayStep step = PlayStep::Start;
    while (step != PlayStep::Quit && step != PlayStep::Restart) {
        if (observe) observe(step);
        step = runStep(step);
    }
    return step == PlayStep::Restart;
}

void GameTest::SetUp() {
    // Fetched first: the first call changes the current directory and resets the image records
    // itself.
    const Bytes& cache = fixtureImageCache();
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "tavlo-game-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    fs::current_path(directory_);
    writeFile("tavlo.dat", cache);
    resetProgram();
}

void GameTest::TearDown() {
    fs::current_path(previous_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the tear-down.
    fs::remove_all(directory_, ignored);
}

}  // namespace tavlo::test
