// The board on the screen: the frame around it (side bar and logo), the version box, and the
// 8 x 8 squares with their pieces, from White's side or, flipped, from Black's. A shadow copy of
// the board as last drawn lets drawBoard repaint only the squares that changed.
#pragma once

#include <cstdint>

namespace tavlo {

constexpr uint16_t SquareSize = 48;
constexpr uint16_t BoardLeft = 16;  // position of the top-left square
constexpr uint16_t BoardTop = 48;
constexpr uint8_t NotDrawn = 1;     // a shadow byte that no board square ever holds

// The board's bytes as they were when each square was last drawn, indexed by Square.
struct ShadowBoard {
    uint8_t squares[128];
};

struct BoardView {
    uint8_t boardFlipped;  // bit 0: shown from Black's side; kept across games
    uint8_t drawnFlipped;  // boardFlipped when the board was last drawn
    ShadowBoard shadowBoard;
    uint32_t squaresPainted;  // drawSquare calls since the last reset, for tests
};
extern BoardView boardView;

// The version text shown in its box.
constexpr const char* VersionText = "r0.21";

// Side bar and logo.
void drawFrame();
// The version box at (412, 360) with "r0.21" in TextColours; hides the pointer for itself.
void drawVersion();
// Makes the next drawBoard paint all 64 squares.
void invalidateBoard();
// Repaints the squares whose byte differs from the shadow board, or all of them when the
// orientation changed. Leaves the pointer to the caller.
void drawBoard();
// Draws the square of board file f and row r (0-7) with `content` (0 or a PieceId).
void drawSquare(uint8_t content, uint8_t f, uint8_t r);

}  // namespace tavlo
