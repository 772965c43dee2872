// Shared by the engine's fuzz targets: what must hold of any position the engine holds.
#pragma once

#include "engine/engine_state.h"
#include "engine/position.h"
#include "tests/fuzz/fuzz_support.h"

namespace tavlo::fuzz {

// The board and the piece list name the same pieces on the same squares, both kings stand,
// and no pawn stands on the first or last rank or in the other side's slots.
inline void checkPositionHolds(const Position& position) {
    int onBoard = 0;
    for (unsigned square = 0; square < 128; ++square) {
        const PieceId id = position.board.squares[square];
        if (id == 0) continue;
        FUZZ_CHECK(isOnBoard(square));
        FUZZ_CHECK(id >= 0x80 && (id & 3) == 0);
        FUZZ_CHECK(position.entryOf(id).square == square);
        ++onBoard;
    }
    int standing = 0;
    for (unsigned slot = 0; slot < 32; ++slot) {
        const PieceEntry& entry = position.pieceList.entries[slot];
        if (entry.square & CapturedMark) continue;
        FUZZ_CHECK(position.board.squares[entry.square] == idOfSlot(slot));
        if (entry.type == WhitePawn || entry.type == BlackPawn) {
            FUZZ_CHECK(entry.type == (slot < 16 ? WhitePawn : BlackPawn));
            FUZZ_CHECK((entry.square >> 4) != 0 && (entry.square >> 4) != 7);
        }
        ++standing;
    }
    FUZZ_CHECK(onBoard == standing);
    FUZZ_CHECK(!(position.entryOf(0x80).square & CapturedMark) &&
               !(position.entryOf(0xC0).square & CapturedMark));
    FUZZ_CHECK(position.entryOf(0x80).type == UncastledKing ||
               position.entryOf(0x80).type == CastledKing);
    FUZZ_CHECK(position.entryOf(0xC0).type == UncastledKing ||
               position.entryOf(0xC0).type == CastledKing);
}

}  // namespace tavlo::fuzz
