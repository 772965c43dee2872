// The program's move notation (Italian piece initials, origin, "-" or "x", destination, the
// castling and promotion forms) and the move line: the current move pair as one text, drawn on
// the panel with the search's figures after every move.
#pragma once

#include <cstdint>

#include "engine/move.h"

namespace tavlo {

// Indexed by PieceType / 4: king, rooks, castled king, rook, queen, bishop, knight, pawns, none.
inline constexpr char PieceLetters[12] = "RTTRTDACPP?";

// 9 printable characters, then three zero bytes.
struct MoveText {
    char text[12];
};

// The current move pair, 30 bytes:
//   0  CR LF
//   2  move number, three digits
//   5  ". "
//   7  White's move (9 characters of its MoveText; the whole 12 are copied)
//  16  Black's move
//  25  filler
//  29  zero byte
struct MoveLine {
    char text[30];
};
constexpr uint16_t MoveLineNumberOffset = 2;
constexpr uint16_t MoveLineWhiteOffset = 7;
constexpr uint16_t MoveLineBlackOffset = 16;
// CR LF, the number field, ". ", both moves' fields and the filler blank, then the zero.
constexpr MoveLine InitialMoveLine = {"\r\n   .                       "};
static_assert(InitialMoveLine.text[28] == ' ' && InitialMoveLine.text[29] == 0);

// Made after the Move has been played: the letter is the moving piece's type at that moment.
MoveText moveText(const Move& move);
// Enters the Move (just made) into the move line and draws the line, the search
// totals and the Move's value.
void showMoveLine(const Move& move);
// Begins the move pair `number` with Black to move: the number entered, both moves' fields
// blank.
void beginMovePair(uint16_t number);
// Draws the move line as it stands.
void drawMoveLine();
// The search's two totals and the Move's value, seen by the side that made it.
void drawSearchFigures(const Move& move);

}  // namespace tavlo
