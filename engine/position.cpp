/*
 * Builds the constant records a game starts from and puts a new game in place from them. The piece
 * list is worked out at compile time from White's half alone. Setting up copies that list and then
 * fills the board from the copy, which keeps the two in agreement.
 */
#include "engine/position.h"

#include <cstring>

#include "engine/engine.h"

namespace tavlo {

namespace {

// Slots: king, queen, a-rook, h-rook, b-knight, g-knight, c-bishop, f-bishop, then the pawns
// of the files a, h, b, g, c, f, d, e. Black's pieces stand on the mirrored squares.
constexpr PieceList initialPieceList() {
    constexpr PieceEntry White[16] = {
        {0x74, UncastledKing, KingValue}, {0x73, Queen, QueenValue},
        {0x70, QueenSideRook, RookValue}, {0x77, KingSideRook, RookValue},
        {0x71, Knight, KnightValue},      {0x76, Knight, KnightValue},
        {0x72, Bishop, BishopValue},      {0x75, Bishop, BishopValue},
        {0x60, WhitePawn, 210},           {0x67, WhitePawn, 210},
        {0x61, WhitePawn, 212},           {0x66, WhitePawn, 212},
        {0x62, WhitePawn, 214},           {0x65, WhitePawn, 214},
        {0x63, WhitePawn, 220},           {0x64, WhitePawn, 220},
    };
    PieceList list{};
    for (int slot = 0; slot < 16; ++slot) {
        const PieceEntry& white = White[slot];
        list.entries[slot] = white;
        // The XOR flips the row and keeps the file: White's king on 0x74 gives Black's on 0x04.
        list.entries[16 + slot] = {static_cast<uint8_t>(white.square ^ 0x70),
                                   white.type == WhitePawn ? uint8_t{BlackPawn} : white.type,
                                   white.value};
    }
    return list;
}

}  // namespace

constinit const PieceList InitialPieceList = initialPieceList();

// In slot order, with Black's sixteen weights repeating White's: a knight's slot has 21, a
// bishop's 19.
const MobilityWeights InitialMobilityWeights = {{
    {1, 0},  {1, 0},  {8, 0}, {8, 0}, {21, 0}, {21, 0}, {19, 0}, {19, 0}, {8, 0}, {8, 0},  {4, 0},
    {4, 0},  {3, 0},  {3, 0}, {2, 0}, {2, 0},  {1, 0},  {1, 0},  {8, 0},  {8, 0}, {21, 0}, {21, 0},
    {19, 0}, {19, 0}, {8, 0}, {8, 0}, {4, 0},  {4, 0},  {3, 0},  {3, 0},  {2, 0}, {2, 0},
}};

void Engine::setUpInitialPosition() {
    Position& position = records_.position;
    std::memset(position.board.squares, 0, sizeof position.board.squares);
    position.pieceList = InitialPieceList;
    // Runs from slot 31 (id 0xFC) down to slot 0 (0x80). It needs the cleared board and the copied
    // list, since each square comes from the list.
    for (int id = 0xFC; id >= 0x80; id -= 4)
        position.board.squares[position.entryOf(static_cast<PieceId>(id)).square] =
            static_cast<PieceId>(id);
    // A set bit bars a wing, so zero leaves both sides both castlings.
    position.gameCastlingRights[0] = 0;
    position.gameCastlingRights[1] = 0;
    position.epSquare = NoEpSquare;
    positionPlaced(false);
}

}  // namespace tavlo
