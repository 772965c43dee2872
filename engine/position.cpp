#include "engine/position.h"

#include <cstring>

#include "engine/engine.h"
#include "engine/engine_state.h"

namespace tavlo {

namespace {

constexpr PieceEntry entry(Square square, PieceType type, int16_t value) {
    return {square, type, value};
}

}  // namespace

// Slots: king, queen, a-rook, h-rook, b-knight, g-knight, c-bishop, f-bishop, then the pawns
// of the files a, h, b, g, c, f, d, e.
const PieceEntry InitialPieces[32] = {
    entry(0x74, UncastledKing, KingValue), entry(0x73, Queen, QueenValue),
    entry(0x70, QueenSideRook, RookValue), entry(0x77, KingSideRook, RookValue),
    entry(0x71, Knight, KnightValue),      entry(0x76, Knight, KnightValue),
    entry(0x72, Bishop, BishopValue),      entry(0x75, Bishop, BishopValue),
    entry(0x60, WhitePawn, 210),           entry(0x67, WhitePawn, 210),
    entry(0x61, WhitePawn, 212),           entry(0x66, WhitePawn, 212),
    entry(0x62, WhitePawn, 214),           entry(0x65, WhitePawn, 214),
    entry(0x63, WhitePawn, 220),           entry(0x64, WhitePawn, 220),

    entry(0x04, UncastledKing, KingValue), entry(0x03, Queen, QueenValue),
    entry(0x00, QueenSideRook, RookValue), entry(0x07, KingSideRook, RookValue),
    entry(0x01, Knight, KnightValue),      entry(0x06, Knight, KnightValue),
    entry(0x02, Bishop, BishopValue),      entry(0x05, Bishop, BishopValue),
    entry(0x10, BlackPawn, 210),           entry(0x17, BlackPawn, 210),
    entry(0x11, BlackPawn, 212),           entry(0x16, BlackPawn, 212),
    entry(0x12, BlackPawn, 214),           entry(0x15, BlackPawn, 214),
    entry(0x13, BlackPawn, 220),           entry(0x14, BlackPawn, 220),
};

const MobilityWeights InitialMobilityWeights = {{
    {1, 0},  {1, 0},  {8, 0}, {8, 0}, {21, 0}, {21, 0}, {19, 0}, {19, 0}, {8, 0}, {8, 0},  {4, 0},
    {4, 0},  {3, 0},  {3, 0}, {2, 0}, {2, 0},  {1, 0},  {1, 0},  {8, 0},  {8, 0}, {21, 0}, {21, 0},
    {19, 0}, {19, 0}, {8, 0}, {8, 0}, {4, 0},  {4, 0},  {3, 0},  {3, 0},  {2, 0}, {2, 0},
}};

Position position = {{}, {}, InitialMobilityWeights, 0, 0, {0, 0}, 0};

void setUpInitialPosition() {
    std::memset(position.board.squares, 0, sizeof position.board.squares);
    std::memcpy(position.pieceList.entries, InitialPieces, sizeof InitialPieces);
    for (int id = 0xFC; id >= 0x80; id -= 4)
        position.board.squares[entryOf(static_cast<PieceId>(id)).square] = static_cast<PieceId>(id);
    position.gameCastlingRights[0] = 0;
    position.gameCastlingRights[1] = 0;
    position.epSquare = NoEpSquare;
}

}  // namespace tavlo
