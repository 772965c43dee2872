/*
 * Checks the drawn board, the mapping from pointer to square, the frame and the version box by
 * reading pixels back from the headless screen. The fixture loads single-colour images, so one
 * pixel tells which image was drawn there last, and it holds the initial position in a picture
 * that tests edit and pass to drawBoard. Repaint counts are differences of a running counter, so
 * they depend on what earlier calls in the same test have already painted.
 */
#include "ui/board_view.h"

#include "platform/headless/headless.h"
#include "tests/ui/ui_fixture.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"

namespace tavlo::test {
namespace {

constexpr uint8_t Light = 15;
constexpr uint8_t Dark = 8;
// Piece images are solid squares of their own colour inside an 8-pixel key border.
constexpr uint8_t PieceColours[12] = {1, 2, 3, 5, 6, 9, 10, 11, 12, 13, 14, 0};
// The slot must be one of the 12 from SlotWhitePieces on, because the index is not checked.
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
        // The initial position's pictures: back ranks R N B Q K B N R, pawns before them.
        constexpr uint8_t BackRank[8] = {1, 3, 4, 2, 0, 4, 3, 1};
        // The high digit of an index is the row from the top and the low digit the file, so 0x64
        // is row 6, file 4. Within each colour the images run king, rook, queen, knight, bishop,
        // pawn.
        for (unsigned file = 0; file < 8; ++file) {
            picture.slots[file] = static_cast<uint8_t>(SlotBlackPieces + BackRank[file]);
            picture.slots[0x10 + file] = SlotBlackPieces + 5;
            picture.slots[0x60 + file] = SlotWhitePieces + 5;
            picture.slots[0x70 + file] = static_cast<uint8_t>(SlotWhitePieces + BackRank[file]);
        }
        // No piece or square image uses 7, so a pixel still at 7 was not drawn on.
        fillScreen(7);
    }

    uint32_t paint() {
        const uint32_t before = display.boardView.squaresPainted;
        drawBoard(picture);
        return display.boardView.squaresPainted - before;
    }

    BoardPicture picture{};

    // The colours in the middle and at the corner of the square drawn at screen column k, row r.
    static uint8_t middle(int k, int r) { return pixel(16 + 48 * k + 24, 48 + 48 * r + 25); }
    // An image drawn at y covers rows y + 1 to y + height, hence the extra 1. This point falls in
    // a piece's key border, so it shows the square's colour even when a piece stands there.
    static uint8_t corner(int k, int r) { return pixel(16 + 48 * k, 48 + 48 * r + 1); }
};

TEST_F(BoardViewTest, RepaintsOnlyTheSquaresThatChanged) {
    invalidateBoard();
    EXPECT_EQ(paint(), 64u);
    EXPECT_EQ(paint(), 0u);

    // e2-e4: row 6 to row 4 of file e.
    picture.slots[0x44] = picture.slots[0x64];
    picture.slots[0x64] = NoPicture;
    // Wiping the screen leaves the view's record of painted squares alone, so only the two changed
    // squares come back.
    fillScreen(7);
    EXPECT_EQ(paint(), 2u);
    EXPECT_EQ(middle(4, 6), Light);  // the square left is bare
    EXPECT_EQ(middle(4, 4), colourOfImage(SlotWhitePieces + 5));
    EXPECT_EQ(corner(4, 4), Light);
    EXPECT_EQ(middle(3, 4), 7);  // nothing else drawn

    setBoardFlipped(boardFlipped() ^ 1);
    EXPECT_EQ(paint(), 64u);
    EXPECT_EQ(paint(), 0u);
}

TEST_F(BoardViewTest, InitialPositionInBothOrientations) {
    invalidateBoard();
    drawBoard(picture);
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

    // Turning the board is enough to repaint it, without invalidateBoard. Screen column k, row r
    // now shows file 7 - k of row 7 - r: (3, 0) shows 0x74, the white king.
    setBoardFlipped(1);
    drawBoard(picture);
    EXPECT_EQ(middle(3, 0), colourOfImage(SlotWhitePieces));  // white king at (160, 48)
    EXPECT_EQ(corner(0, 0), Light);                           // h1, top left
    EXPECT_EQ(middle(0, 0), colourOfImage(SlotWhitePieces + 1));
    EXPECT_EQ(middle(3, 7), colourOfImage(SlotBlackPieces));
}

// The board is 8 * 48 = 384 pixels each way, so its last column is 399 and its last row 431.
// Unflipped, (64, 100) gives column (64 - 16) / 48 = 1 and row (100 - 48) / 48 = 1, hence 0x11.
TEST_F(BoardViewTest, ASquareUnderThePointerAsTheBoardIsShown) {
    struct Case {
        uint16_t x, y;
        uint8_t flipped;
        bool onBoard;
        uint8_t square;
    };
    for (const Case c :
         {Case{16, 48, 0, true, 0x00}, Case{399, 431, 0, true, 0x77}, Case{16, 48, 1, true, 0x77},
          Case{399, 431, 1, true, 0x00}, Case{64, 100, 0, true, 0x11}, Case{15, 48, 0, false, 0},
          Case{400, 200, 0, false, 0}, Case{100, 432, 0, false, 0}}) {
        setBoardFlipped(c.flipped);
        uint8_t square = 0xFF;
        EXPECT_EQ(boardSquareAt(c.x, c.y, square), c.onBoard) << c.x << "," << c.y;
        if (c.onBoard) {
            EXPECT_EQ(square, c.square) << c.x << "," << c.y;
        }
    }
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

    // Hiding and showing the pointer must balance, which leaves the counter where it started.
    const int32_t pointer = platform::headless::pointerCounter();
    drawVersion();
    EXPECT_EQ(platform::headless::pointerCounter(), pointer);
    EXPECT_TRUE(allPixels(407, 356, 574, 363, 5));  // 22 pieces from x = 407; no glyphs loaded
}

}  // namespace
}  // namespace tavlo::test
