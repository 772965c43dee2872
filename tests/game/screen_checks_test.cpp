// The fixture's screen checks read every character drawn, however closely the text sets its
// glyphs: a box refuses a text that differs from the one drawn in a single character.
#include <string>

#include "game/main_loop.h"
#include "tests/game/game_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/draw.h"
#include "ui/image_files.h"
#include "ui/image_store.h"
#include "ui/layout.h"

namespace tavlo::test {
namespace {

using ScreenChecksTest = GameTest;

TEST_F(ScreenChecksTest, ABoxRefusesATextDifferingInOneCharacter) {
    startGame();
    struct Case {
        uint16_t x, y, pieces;
        const char* drawn;
        const char* other;
    };
    // Each differing character has the next one drawn over all of its glyph but its advance.
    const Case cases[] = {
        {LevelX, LevelY, LevelBoxPieces, "92", "02"},
        {MoveLineX, MoveLineY, MoveLineBoxPieces, "001. Pe2-e4   ", "009. Pe2-e4   "},
        {MoveLineX, MoveLineY, MoveLineBoxPieces, "001. Pe2-e4   ", "001. Pe2-e5   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        drawStrip(c.x, c.y, 8, 0, c.pieces, SlotTextBox);
        drawText(c.x, c.y, textColours(), c.drawn);
        EXPECT_TRUE(boxShows(c.x, c.y, c.pieces, c.drawn));
        EXPECT_FALSE(boxShows(c.x, c.y, c.pieces, c.other));
        EXPECT_EQ(textAt(c.x, c.y), c.drawn);
    }
}

TEST_F(ScreenChecksTest, EveryCharacterIsReadBackWithTheNextOneDrawnOverIt) {
    startGame();
    for (int code = 1; code <= GlyphCount; ++code) {
        const char text[] = {static_cast<char>(code), static_cast<char>(code), 'W', 0};
        drawText(MessageX, MessageY, textColours(), text);
        EXPECT_EQ(textAt(MessageX, MessageY), text) << code;
    }
}

}  // namespace
}  // namespace tavlo::test
