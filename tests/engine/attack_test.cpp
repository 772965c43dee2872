// The attack test: which enemy pieces attack a square, and what blocks them.
#include "engine/attack.h"

#include "tests/engine/engine_fixture.h"

namespace tavlo::testing {
namespace {

struct AttackCase {
    const char* fen;
    const char* square;
    PieceId king;
    bool attacked;
};

TEST(AttackTest, Cases) {
    const AttackCase cases[] = {
        {"4r2k/8/8/8/8/8/8/4K3 w - - 0 1", "e1", 0x80, true},     // rook down the file
        {"4r2k/8/8/8/4P3/8/8/4K3 w - - 0 1", "e1", 0x80, false},  // own piece between
        {"4r2k/8/8/8/4p3/8/8/4K3 w - - 0 1", "e1", 0x80, false},  // enemy pawn between
        {"7k/8/8/8/7q/8/8/4K3 w - - 0 1", "e1", 0x80, true},      // queen on the diagonal h4-e1
        {"7k/8/8/8/7q/6P1/8/4K3 w - - 0 1", "e1", 0x80, false},
        {"7k/8/8/b7/8/8/8/4K3 w - - 0 1", "e1", 0x80, true},    // bishop a5-e1
        {"7k/8/8/8/8/5n2/8/4K3 w - - 0 1", "e1", 0x80, true},   // knight f3
        {"7k/8/8/8/8/3n4/8/4K3 w - - 0 1", "e1", 0x80, true},   // knight d3
        {"7k/8/8/8/8/4n3/8/4K3 w - - 0 1", "e1", 0x80, false},  // knight e3
        {"7k/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1", 0x80, true},   // pawn d2
        {"7k/8/8/8/8/8/5p2/4K3 w - - 0 1", "e1", 0x80, true},   // pawn f2
        {"7k/8/8/8/8/8/4p3/4K3 w - - 0 1", "e1", 0x80, false},  // pawn e2
        {"7k/8/8/8/8/8/3P4/4K3 w - - 0 1", "e1", 0x80, false},  // own pawn d2
        {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", "e8", 0xC0, true},  // white pawn d7 against e8
        {"4k3/5P2/8/8/8/8/8/4K3 b - - 0 1", "e8", 0xC0, true},  // white pawn f7
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "e1", 0x80, false},   // own rook beside the square
        {"7k/8/8/8/8/8/8/6Kr w - - 0 1", "a1", 0x80, false},    // the king on g1 blocks
        {"7k/8/8/8/8/8/8/4K2r w - - 0 1", "a1", 0x80, false},
        {"7k/8/8/8/8/8/6K1/7r w - - 0 1", "a1", 0x80, true},  // seven steps along the rank
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "h8", 0xC0, false},   // corner: rays leave at once
    };
    for (const AttackCase& c : cases) {
        setUpFen(c.fen);
        EXPECT_EQ(isAttacked(records().position, sq(c.square), c.king), c.attacked)
            << c.fen << " " << c.square;
    }
}

// Puts the piece on `from` onto `to` (empty), by hand.
void relocate(const char* from, const char* to) {
    PieceId id = records().position.board.squares[sq(from)];
    records().position.board.squares[sq(from)] = 0;
    records().position.board.squares[sq(to)] = id;
    records().position.entryOf(id).square = sq(to);
}

TEST(AttackTest, KingsNeverAttackAndUnmovedRooksDo) {
    for (const char* beside : {"e2", "f2"}) {
        setUpFen("8/8/8/8/8/4k3/8/4K3 w - - 0 1");
        relocate("e3", beside);
        EXPECT_FALSE(isAttacked(records().position, sq("e1"), 0x80)) << beside;
    }
    setUpFen("r3k3/8/8/8/8/8/8/3K4 w q - 0 1");  // a QueenSideRook on a8 attacks a1
    EXPECT_EQ(records().position.entryOf(records().position.board.squares[sq("a8")]).type,
              QueenSideRook);
    EXPECT_TRUE(isAttacked(records().position, sq("a1"), 0x80));
}

}  // namespace
}  // namespace tavlo::testing
