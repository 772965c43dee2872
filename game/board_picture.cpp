/*
 * Asks the engine for the piece on each square, turns it into a picture slot, and hands the whole
 * set to drawBoard in one call.
 */
#include "game/board_picture.h"

#include "engine/engine.h"
#include "game/game.h"
#include "ui/board_view.h"
#include "ui/image_store.h"

namespace tavlo {

void showBoard() {
    BoardPicture picture;
    // The 128 squares include numbers off the board; these count as empty without asking the
    // engine, and get NoPicture.
    for (unsigned square = 0; square < 128; ++square) {
        const PieceId piece =
            isOnBoard(square) ? game.engine.pieceAt(static_cast<Square>(square)) : 0;
        // A colour's pictures stand in PieceKind's order: king, rook, queen, knight, bishop, pawn.
        const PieceKind kind =
            piece != 0 ? kindOfType(game.engine.pieceType(piece)) : PieceKind::None;
        const uint16_t first = colourOf(piece) ? SlotBlackPieces : SlotWhitePieces;
        picture.slots[square] = kind == PieceKind::None
                                    ? NoPicture
                                    : static_cast<uint8_t>(first + static_cast<int>(kind));
    }
    drawBoard(picture);
}

}  // namespace tavlo
