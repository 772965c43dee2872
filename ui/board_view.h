// The board on the screen: the frame around it (side bar and logo), the version box, and the
// 8 x 8 squares with their pieces, from White's side or, flipped, from Black's. A shadow copy of
// the picture as last drawn lets drawBoard repaint only the squares that changed.
#pragma once

#include <cstdint>

namespace tavlo {

// What the board shows: for each square (16 * row + file, row 0 at the top from White's side)
// the image slot of the piece on it, NoPicture for none.
constexpr uint8_t NoPicture = 0;
struct BoardPicture {
    uint8_t slots[128];
};

constexpr uint8_t NotDrawn = 1;  // a shadow byte that no square's picture ever is

struct BoardView {
    uint8_t boardFlipped;     // bit 0: shown from Black's side; kept across games
    uint8_t drawnFlipped;     // boardFlipped when the board was last drawn
    BoardPicture shadow;      // the picture as each square was last drawn
    uint32_t squaresPainted;  // drawSquare calls since the last reset, for tests
};

// The version text shown in its box.
constexpr const char* VersionText = "r0.21";

uint8_t boardFlipped();
void setBoardFlipped(uint8_t flipped);

// Side bar and logo.
void drawFrame();
// The version box with "r0.21" in TextColours; hides the pointer for itself.
void drawVersion();
// Makes the next drawBoard paint all 64 squares.
void invalidateBoard();
// Repaints the squares whose picture differs from the shadow, or all of them when the
// orientation changed. Leaves the pointer to the caller.
void drawBoard(const BoardPicture& picture);
// Draws the square of board file f and row r (0-7) with the piece picture `slot`.
void drawSquare(uint8_t slot, uint8_t f, uint8_t r);
// The square (16 * row + file) under the screen point, as the board is shown; false off the
// board.
bool boardSquareAt(uint16_t x, uint16_t y, uint8_t& square);

}  // namespace tavlo
