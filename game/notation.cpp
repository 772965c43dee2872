#include "game/notation.h"

#include <cstring>

#include "engine/search_node.h"
#include "engine/wrap16.h"
#include "game/play_state.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/mouse.h"

namespace tavlo {

namespace {

// CR LF, the number field, ". ", both moves' fields and the filler blank, then the zero.
constexpr MoveLine InitialMoveLine = {"\r\n   .                       "};
static_assert(InitialMoveLine.text[28] == ' ' && InitialMoveLine.text[29] == 0);

constexpr char letterOf(uint8_t type) { return PieceLetters[type / 4 < 11 ? type / 4 : 10]; }

}  // namespace

MoveLine moveLine = InitialMoveLine;

void resetMoveLine() { moveLine = InitialMoveLine; }

SquareText squareText(Square square) {
    square &= SquareMask;
    return {{static_cast<char>('a' + (square & 7)), static_cast<char>('1' + 7 - ((square & 0x70) >> 4))}};
}

MoveText moveText(const Move& move) {
    MoveText t;
    std::memcpy(t.text, "         \0\0\0", 12);
    t.text[0] = letterOf(entryOf(move.mover).type);
    const SquareText from = squareText(move.from);
    const SquareText to = squareText(move.to);
    t.text[1] = from.chars[0];
    t.text[2] = from.chars[1];
    t.text[3] = '-';
    t.text[4] = to.chars[0];
    t.text[5] = to.chars[1];
    if (move.from & SquareFlagHigh) {
        if (move.from & SquareFlagLow) {  // castling
            std::memcpy(t.text + 1, "OO   ", 5);
            if (move.to & SquareFlagLow) t.text[3] = 'O';
        } else if (move.to & SquareFlagLow) {  // promotion: the entry already holds the new type
            t.text[6] = '=';
            t.text[7] = letterOf(move.promoType);
            t.text[0] = 'P';
        }
    }
    if (move.captured != 0) t.text[3] = 'x';
    return t;
}

void beginMovePair(uint16_t number) {
    moveLine = InitialMoveLine;
    formatDigits(moveLine.text + MoveLineNumberOffset, number, 3);
}

void drawMoveLine() {
    hidePointer();
    drawStrip(MoveLineX, MoveLineY, 8, 0, MoveLineBoxPieces, SlotTextBox);
    drawText(MoveLineX, MoveLineY, drawState.TextColours, moveLine.text + MoveLineNumberOffset);
    showPointer();
}

void showMoveLine(const Move& move) {
    const MoveText t = moveText(move);
    if (position.sideToMove == WhiteToMove) {  // the side that made the Move
        ++playState.moveNumber;
        formatDigits(moveLine.text + MoveLineNumberOffset, playState.moveNumber, 3);
        std::memcpy(moveLine.text + MoveLineWhiteOffset, t.text, sizeof t.text);
    } else {
        std::memcpy(moveLine.text + MoveLineBlackOffset, t.text, sizeof t.text);
    }
    drawMoveLine();
    drawSearchFigures(move);
}

void drawSearchFigures(const Move& move) {
    const ColourPair colours = drawState.TextColours;
    drawNumber(412, 336, colours, 20, static_cast<int32_t>(search.generatedTotal));
    drawNumber(508, 336, colours, 10, static_cast<int32_t>(search.triedTotal));
    drawNumber(462, 360, colours, 10, wrap16(-move.searchValue));
}

}  // namespace tavlo
