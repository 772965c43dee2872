#include "ui/board_view.h"

#include <cstring>

#include "engine/position.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/mouse.h"

namespace tavlo {

BoardView boardView;

namespace {

// Offset of a piece type's image from its colour's first slot; -1 for no image.
int pieceImage(uint8_t type) {
    switch (type) {
        case UncastledKing:
        case CastledKing: return 0;
        case KingSideRook:
        case QueenSideRook:
        case Rook: return 1;
        case Queen: return 2;
        case Knight: return 3;
        case Bishop: return 4;
        case WhitePawn:
        case BlackPawn: return 5;
        default: return -1;
    }
}

}  // namespace

void drawFrame() {
    drawStrip(8, 8, 0, 8, 58, SlotSideBar);
    drawImage(424, 48, OwnColours, SlotLogo);
}

void drawVersion() {
    hidePointer();
    drawStrip(412, 360, 8, 0, 20, SlotTextBox);
    drawText(412, 360, drawState.TextColours, VersionText);
    showPointer();
}

void invalidateBoard() { std::memset(boardView.shadowBoard.squares, NotDrawn, sizeof boardView.shadowBoard.squares); }

void drawBoard() {
    const bool flipChanged = boardView.boardFlipped != boardView.drawnFlipped;
    for (uint8_t r = 0; r < 8; ++r) {
        for (uint8_t f = 0; f < 8; ++f) {
            const Square square = squareAt(r, f);
            const uint8_t content = position.board.squares[square];
            if (content != boardView.shadowBoard.squares[square] || flipChanged) drawSquare(content, f, r);
            boardView.shadowBoard.squares[square] = content;
        }
    }
    boardView.drawnFlipped = boardView.boardFlipped;
}

void drawSquare(uint8_t content, uint8_t f, uint8_t r) {
    ++boardView.squaresPainted;
    int piece = -1;
    // Only piece ids (bit 7 set) have an entry; any other byte draws an empty square.
    if (content & 0x80) {
        int offset = pieceImage(entryOf(content).type);
        if (offset >= 0) piece = offset + (colourOf(content) ? SlotBlackPieces : SlotWhitePieces);
    }
    const bool flipped = boardView.boardFlipped & 1;
    const unsigned column = flipped ? 7u - f : f;
    const unsigned row = flipped ? 7u - r : r;
    const uint16_t background = (column + row) % 2 == 0 ? SlotLightSquare : SlotDarkSquare;
    const uint16_t x = static_cast<uint16_t>(BoardLeft + SquareSize * column);
    const uint16_t y = static_cast<uint16_t>(BoardTop + SquareSize * row);
    drawImage(x, y, OwnColours, background);
    if (piece >= 0) drawImage(x, y, OwnColours, static_cast<uint16_t>(piece));
}

}  // namespace tavlo
