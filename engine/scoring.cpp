/*
 * Works out the square tables at compile time, one for each of the 32 slots. Each is written as an
 * eight-by-eight grid that reads like the board from White's side, and the last step spreads the
 * grids into the 128-byte layout a Square indexes. Pieces whose grid is the same from either end
 * share one between the sides; the others get a version for each side.
 */
#include "engine/scoring.h"

#include <array>

namespace tavlo {

namespace {

using Ranks = std::array<std::array<uint8_t, 8>, 8>;  // rank 8 first, a-file first

constexpr Ranks KingTable = {{
    {0, 0, 0, 4, 4, 0, 0, 0},
    {0, 8, 16, 17, 17, 16, 8, 0},
    {0, 16, 26, 27, 27, 26, 16, 0},
    {0, 17, 27, 32, 32, 27, 16, 0},
    {0, 17, 27, 32, 32, 27, 16, 0},
    {0, 16, 26, 27, 27, 26, 16, 0},
    {0, 8, 16, 17, 17, 16, 8, 0},
    {0, 0, 0, 4, 4, 0, 0, 0},
}};

constexpr std::array<uint8_t, 8> QueenBackRank = {1, 2, 4, 16, 16, 4, 2, 1};
// The 32 is the queen's starting square; no other square has more than 16, so leaving it costs at
// least 16.
constexpr std::array<uint8_t, 8> QueenHomeRank = {1, 2, 4, 32, 16, 4, 2, 1};

constexpr Ranks queenTable(bool white) {
    return {{
        white ? QueenBackRank : QueenHomeRank,
        {1, 2, 8, 8, 8, 8, 2, 1},
        {1, 2, 2, 8, 8, 2, 2, 1},
        {1, 2, 2, 7, 7, 2, 2, 1},
        {1, 2, 2, 7, 7, 2, 2, 1},
        {1, 2, 2, 2, 2, 2, 2, 1},
        {1, 2, 4, 4, 4, 4, 2, 1},
        white ? QueenHomeRank : QueenBackRank,
    }};
}

constexpr std::array<uint8_t, 8> RookRank = {1, 2, 4, 8, 8, 4, 2, 1};
constexpr Ranks RookTable = {RookRank, RookRank, RookRank, RookRank,
                             RookRank, RookRank, RookRank, RookRank};

constexpr Ranks KnightTable = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 4, 4, 4, 4, 4, 4, 0},
    {0, 4, 8, 8, 8, 8, 4, 0},
    {0, 4, 8, 18, 18, 8, 4, 0},
    {0, 4, 8, 18, 18, 8, 4, 0},
    {0, 4, 8, 8, 8, 8, 4, 0},
    {0, 4, 4, 4, 4, 4, 4, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
}};

// The bishops' tables differ only where the side's own centre pawns start.
constexpr std::array<uint8_t, 8> BishopOpen = {8, 10, 12, 12, 12, 12, 10, 8};
// The d- and e-files drop from 12 to 8 on the row just in front of where the side's centre pawns
// start: row 5 for White, row 2 for Black.
constexpr std::array<uint8_t, 8> BishopBlocked = {8, 10, 12, 8, 8, 12, 10, 8};

constexpr Ranks bishopTable(bool white) {
    return {{
        {8, 8, 8, 8, 8, 8, 8, 8},
        {8, 10, 10, 10, 10, 10, 10, 8},
        white ? BishopOpen : BishopBlocked,
        {8, 10, 12, 14, 14, 12, 10, 8},
        {8, 10, 12, 14, 14, 12, 10, 8},
        white ? BishopBlocked : BishopOpen,
        {8, 10, 10, 10, 10, 10, 10, 8},
        {8, 8, 8, 8, 8, 8, 8, 8},
    }};
}

constexpr Ranks pawnTable(std::array<uint8_t, 8> byRank) {  // rank 8 first
    Ranks table{};
    for (int row = 0; row < 8; ++row) table[row].fill(byRank[row]);
    return table;
}

constexpr Ranks WhitePawnTable = pawnTable({96, 80, 48, 22, 10, 4, 0, 0});
// The e-pawn alone has 14 on row 4, so e2-e4 gains 14 where d2-d4 gains 10.
constexpr Ranks WhiteEPawnTable = pawnTable({96, 80, 48, 22, 14, 4, 0, 0});
// White's e-pawn values turned over, used for all eight Black pawns.
constexpr Ranks BlackPawnTable = pawnTable({0, 0, 4, 14, 22, 48, 80, 96});

// One table a slot, in slot order.
// clang-format off
constexpr std::array<Ranks, 16> sideTables(bool white) {
    const Ranks pawns = white ? WhitePawnTable : BlackPawnTable;
    return {KingTable, queenTable(white), RookTable, RookTable, KnightTable, KnightTable,
            bishopTable(white), bishopTable(white), pawns, pawns, pawns, pawns, pawns, pawns,
            pawns, white ? WhiteEPawnTable : BlackPawnTable};
}
// clang-format on

constexpr SquareTableSet buildTables() {
    // Zeroed first, so the 64 bytes of each table that are no square stay 0.
    SquareTableSet t{};
    for (int side = 0; side < 2; ++side) {
        const auto tables = sideTables(side == 0);
        // Slot 4 of side 1 at row 5, file 5 goes to bytes[20][0x55], which gets 8.
        for (int slot = 0; slot < 16; ++slot)
            for (int row = 0; row < 8; ++row)
                for (int file = 0; file < 8; ++file)
                    t.bytes[16 * side + slot][16 * row + file] = tables[slot][row][file];
    }
    return t;
}

}  // namespace

constinit const SquareTableSet SquareTables = buildTables();

}  // namespace tavlo
