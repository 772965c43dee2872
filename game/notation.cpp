/*
 * Turns a played move into a fixed nine-character text and keeps the current pair's line in the
 * game record. showMoveLine formats the move, copies it into its side's field, then draws the line
 * and the figures. The move must already be made, since the piece letter is read from the engine.
 */
#include "game/notation.h"

#include <cstring>

#include "engine/engine.h"
#include "engine/wrap16.h"
#include "game/game.h"
#include "platform/platform.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"

namespace tavlo {

namespace {

// Codes from 40 up all give '?', so an odd type byte cannot index past the table.
constexpr char letterOf(uint8_t type) { return PieceLetters[type / 4 < 11 ? type / 4 : 10]; }

}  // namespace

MoveText moveText(const Move& move) {
    MoveText t;
    std::memcpy(t.text, "         \0\0\0", 12);
    t.text[0] = letterOf(game.engine.pieceType(move.mover));
    const SquareName from = squareName(fromSquare(move));
    const SquareName to = squareName(toSquare(move));
    t.text[1] = from.chars[0];
    t.text[2] = from.chars[1];
    t.text[3] = '-';
    t.text[4] = to.chars[0];
    t.text[5] = to.chars[1];
    switch (kindOf(move)) {
        case MoveKind::CastleKingSide:
        case MoveKind::CastleQueenSide:
            // The blanks wipe both squares and the dash: king side leaves OO after the letter,
            // queen side OOO.
            std::memcpy(t.text + 1, "OO   ", 5);
            if (kindOf(move) == MoveKind::CastleQueenSide) t.text[3] = 'O';
            break;
        case MoveKind::Promotion:  // the entry already holds the new type
            t.text[6] = '=';
            t.text[7] = letterOf(move.promoType);
            // The mover already counts as its new piece here, so the pawn's letter is put back.
            t.text[0] = 'P';
            break;
        default: break;
    }
    if (move.captured != 0) t.text[3] = 'x';
    return t;
}

void beginMovePair(uint16_t number) {
    game.moveLine = InitialMoveLine;
    formatDigits(game.moveLine.text + MoveLineNumberOffset, number, 3);
}

void drawMoveLine() {
    platform::hidePointer();
    drawStrip(MoveLineX, MoveLineY, 8, 0, MoveLineBoxPieces, SlotTextBox);
    drawText(MoveLineX, MoveLineY, textColours(), game.moveLine.text + MoveLineNumberOffset);
    platform::showPointer();
}

void showMoveLine(const Move& move) {
    const MoveText t = moveText(move);
    if (sideOf(move.mover) == WhiteToMove) {
        ++game.play.moveNumber;
        formatDigits(game.moveLine.text + MoveLineNumberOffset, game.play.moveNumber, 3);
        // The three zeros land on offsets 16 to 18, ending the line after White's move, so the
        // previous pair's Black move is not drawn with it.
        std::memcpy(game.moveLine.text + MoveLineWhiteOffset, t.text, sizeof t.text);
    } else {
        std::memcpy(game.moveLine.text + MoveLineBlackOffset, t.text, sizeof t.text);
    }
    drawMoveLine();
    drawSearchFigures(move);
}

void drawSearchFigures(const Move& move) {
    const ColourPair colours = textColours();
    const SearchFigures figures = game.engine.searchFigures();
    drawFigure(GeneratedX, GeneratedY, colours, GeneratedBoxPieces, figures.generatedTotal,
               GeneratedTextWidth);
    drawFigure(TriedX, TriedY, colours, TriedBoxPieces, figures.triedTotal,
               boxTextWidth(TriedBoxPieces));
    // The sign is turned for the side that moved: a stored -35 is drawn as 35.
    drawFigure(ValueX, ValueY, colours, ValueBoxPieces, wrap16(-move.searchValue),
               boxTextWidth(ValueBoxPieces));
}

}  // namespace tavlo
