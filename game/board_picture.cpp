#include "game/board_picture.h"

#include "engine/engine.h"
#include "ui/board_view.h"
#include "ui/image_store.h"

namespace tavlo {

namespace {

// Offset of a piece type's picture from its colour's first slot; -1 for no picture.
int pictureOffset(uint8_t type) {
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

BoardPicture picture;

}  // namespace

void showBoard() {
    for (unsigned square = 0; square < 128; ++square) {
        const PieceId piece = isOnBoard(square) ? pieceAt(static_cast<Square>(square)) : 0;
        const int offset = piece != 0 ? pictureOffset(pieceType(piece)) : -1;
        picture.slots[square] =
            offset < 0 ? NoPicture
                       : static_cast<uint8_t>(
                             offset + (colourOf(piece) ? SlotBlackPieces : SlotWhitePieces));
    }
    drawBoard(picture);
}

}  // namespace tavlo
