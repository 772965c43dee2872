#include "engine/position.h"
#include "platform/headless/headless.h"
#include "tests/ui/ui_fixture.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/image_store.h"

namespace tavlo::test {
namespace {

constexpr uint8_t Light = 15;
constexpr uint8_t Dark = 8;
// Piece images are solid squares of their own colour inside an 8-pixel key border.
constexpr uint8_t PieceColours[12] = {1, 2, 3, 5, 6, 9, 10, 11, 12, 13, 14, 0};
uint8_t colourOfImage(uint16_t slot) { return PieceColours[slot - SlotWhitePieces]; }

class BoardViewTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        putSolidImage(SlotLightSquare, 48, 48, Light);
        putSolidImage(SlotDarkSquare, 48, 48, Dark);
        for (uint16_t slot = SlotWhitePieces; slot < SlotWhitePieces + 12; ++slot) {
            putSolidImage(slot, 48, 48, colourOfImage(slot), 8);
        }
        setUpInitialPosition();
        fillScreen(7);
    }

    uint32_t paint() {
        const uint32_t before = boardView.squaresPainted;
        drawBoard();
        return boardView.squaresPainted - before;
    }

    // The colours in the middle and at the corner of the square drawn at screen column k, row r.
    static uint8_t middle(int k, int r) { return pixel(16 + 48 * k + 24, 48 + 48 * r + 25); }
    static uint8_t corner(int k, int r) { return pixel(16 + 48 * k, 48 + 48 * r + 1); }
};

TEST_F(BoardViewTest, RepaintsOnlyTheSquaresThatChanged) {
    invalidateBoard();
    EXPECT_EQ(paint(), 64u);
    EXPECT_EQ(paint(), 0u);

    // e2-e4: row 6 to row 4 of file e.
    const Square e2 = squareAt(6, 4), e4 = squareAt(4, 4);
    const PieceId pawn = position.board.squares[e2];
    position.board.squares[e4] = pawn;
    position.board.squares[e2] = 0;
    entryOf(pawn).square = e4;
    fillScreen(7);
    EXPECT_EQ(paint(), 2u);
    EXPECT_EQ(middle(4, 6), Light);  // the square left is bare
    EXPECT_EQ(middle(4, 4), colourOfImage(SlotWhitePieces + 5));
    EXPECT_EQ(corner(4, 4), Light);
    EXPECT_EQ(middle(3, 4), 7);      // nothing else drawn

    boardView.boardFlipped ^= 1;
    EXPECT_EQ(paint(), 64u);
    EXPECT_EQ(paint(), 0u);
}

TEST_F(BoardViewTest, InitialPositionInBothOrientations) {
    invalidateBoard();
    drawBoard();
    EXPECT_EQ(middle(4, 0), colourOfImage(SlotBlackPieces));  // black king at (208, 48)
    EXPECT_EQ(corner(4, 0), Light);
    EXPECT_EQ(middle(4, 7), colourOfImage(SlotWhitePieces));  // white king at (208, 384)
    EXPECT_EQ(corner(4, 7), Dark);
    EXPECT_EQ(middle(3, 0), colourOfImage(SlotBlackPieces + 2));
    EXPECT_EQ(middle(2, 7), colourOfImage(SlotWhitePieces + 4));
    EXPECT_EQ(middle(1, 7), colourOfImage(SlotWhitePieces + 3));
    EXPECT_EQ(middle(0, 1), colourOfImage(SlotBlackPieces + 5));
    EXPECT_EQ(middle(0, 2), Light);
    EXPECT_EQ(middle(0, 3), Dark);
    EXPECT_EQ(corner(0, 0), Light);

    boardView.boardFlipped = 1;
    drawBoard();
    EXPECT_EQ(middle(3, 0), colourOfImage(SlotWhitePieces));  // white king at (160, 48)
    EXPECT_EQ(corner(0, 0), Light);                           // h1, top left
    EXPECT_EQ(middle(0, 0), colourOfImage(SlotWhitePieces + 1));
    EXPECT_EQ(middle(3, 7), colourOfImage(SlotBlackPieces));
}

TEST_F(BoardViewTest, PiecesAreChosenByTypeAndColourBit) {
    // A white pawn promoted to a queen keeps its id; a black id with the white pawn type still
    // draws a black pawn; a type outside the table draws an empty square.
    const PieceId whitePawn = position.board.squares[squareAt(6, 0)];
    const PieceId blackPawn = position.board.squares[squareAt(1, 0)];
    const PieceId blackKnight = position.board.squares[squareAt(0, 1)];
    entryOf(whitePawn).type = Queen;
    entryOf(blackPawn).type = WhitePawn;
    entryOf(blackKnight).type = NoPiece;
    invalidateBoard();
    drawBoard();
    EXPECT_EQ(middle(0, 6), colourOfImage(SlotWhitePieces + 2));
    EXPECT_EQ(middle(0, 1), colourOfImage(SlotBlackPieces + 5));
    EXPECT_EQ(middle(1, 0), Dark);
}

TEST_F(BoardViewTest, FrameAndVersion) {
    putSolidImage(SlotLogo, 16, 8, 13);
    putSolidImage(SlotSideBar, 8, 8, 2);
    putSolidImage(SlotSideBar + 1, 8, 8, 10);
    putSolidImage(SlotSideBar + 2, 8, 8, 14);
    putSolidImage(SlotTextBox, 8, 8, 5);
    putSolidImage(SlotTextBox + 1, 8, 8, 5);
    putSolidImage(SlotTextBox + 2, 8, 8, 5);
    drawFrame();
    EXPECT_TRUE(allPixels(424, 49, 439, 56, 13));
    EXPECT_TRUE(allPixels(3, 4, 10, 11, 2));
    EXPECT_TRUE(allPixels(3, 12, 10, 467, 10));
    EXPECT_TRUE(allPixels(3, 468, 10, 475, 14));

    const int32_t pointer = platform::headless::pointerCounter();
    drawVersion();
    EXPECT_EQ(platform::headless::pointerCounter(), pointer);
    EXPECT_TRUE(allPixels(407, 356, 574, 363, 5));  // 22 pieces from x = 407; no glyphs loaded
}

}  // namespace
}  // namespace tavlo::test
