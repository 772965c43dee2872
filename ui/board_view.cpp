/*
 * Paints the board and turns screen points back into squares, with display.boardView as the shared
 * state. drawBoard hands stale squares to drawSquare, which maps file and row to a screen cell;
 * boardSquareAt does the reverse, so the two mappings must change together. setBoardFlipped paints
 * nothing itself: the next drawBoard sees the new orientation.
 */
#include "ui/board_view.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"

namespace tavlo {

uint8_t boardFlipped() { return display.boardView.boardFlipped; }

void setBoardFlipped(uint8_t flipped) { display.boardView.boardFlipped = flipped; }

void drawFrame() {
    drawStrip(SideBarX, SideBarY, 0, 8, SideBarPieces, SlotSideBar);
    drawImage(LogoX, LogoY, OwnColours, SlotLogo);
}

void drawVersion() {
    platform::hidePointer();
    drawStrip(VersionX, VersionY, 8, 0, VersionBoxPieces, SlotTextBox);
    drawText(VersionX, VersionY, display.drawState.TextColours, VersionText);
    platform::showPointer();
}

void invalidateBoard() {
    BoardView& view = display.boardView;
    // No picture holds this value, so each comparison in drawBoard fails; NoPicture here would
    // leave empty squares unpainted.
    std::memset(view.shadow.slots, NotDrawn, sizeof view.shadow.slots);
}

void drawBoard(const BoardPicture& picture) {
    BoardView& view = display.boardView;
    const bool flipChanged = view.boardFlipped != view.drawnFlipped;
    for (uint8_t r = 0; r < 8; ++r) {
        for (uint8_t f = 0; f < 8; ++f) {
            const unsigned square = 16u * r + f;
            const uint8_t slot = picture.slots[square];
            if (slot != view.shadow.slots[square] || flipChanged) drawSquare(slot, f, r);
            view.shadow.slots[square] = slot;
        }
    }
    view.drawnFlipped = view.boardFlipped;
}

// Leaves the shadow alone, so after a direct call drawBoard still compares with the older picture.
void drawSquare(uint8_t slot, uint8_t f, uint8_t r) {
    BoardView& view = display.boardView;
    ++view.squaresPainted;
    const bool flipped = view.boardFlipped & 1;
    const unsigned column = flipped ? 7u - f : f;
    const unsigned row = flipped ? 7u - r : r;
    // Flipping turns column + row into 14 minus that sum, which keeps its parity, so a square has
    // the same colour from both sides.
    const uint16_t background = (column + row) % 2 == 0 ? SlotLightSquare : SlotDarkSquare;
    const uint16_t x = static_cast<uint16_t>(BoardLeft + SquareSize * column);
    const uint16_t y = static_cast<uint16_t>(BoardTop + SquareSize * row);
    drawImage(x, y, OwnColours, background);
    if (slot != NoPicture) drawImage(x, y, OwnColours, slot);
}

bool boardSquareAt(uint16_t x, uint16_t y, uint8_t& square) {
    if (x < BoardLeft || x >= BoardRight || y < BoardTop || y >= BoardBottom) return false;
    unsigned column = (x - BoardLeft) / SquareSize;
    unsigned row = (y - BoardTop) / SquareSize;
    // When flipped, the top left cell gives 16 * 7 + 7 = 119 instead of 0.
    if (display.boardView.boardFlipped & 1) {
        row = 7 - row;
        column = 7 - column;
    }
    square = static_cast<uint8_t>(16 * row + column);
    return true;
}

}  // namespace tavlo
