// Making and unmaking Moves: what each kind changes, and that unmake restores the position
// byte for byte, checked over many seeded random games.
#include "engine/make_move.h"

#include <cstring>
#include <random>

#include "tests/engine/engine_fixture.h"

namespace tavlo::testing {
namespace {

// Holds copies, so a later makeMove leaves it untouched. The side to move is left out because the
// callers turn it, not makeMove, and the Moves are left out because unmakeMove changes their order
// keys.
struct Snapshot {
    Board board;
    PieceList pieces;
    uint8_t castlingRights, epSquare;

    // A cleared node's 0 and NoEpSquare both mean no en-passant square.
    static Snapshot of(const SearchNode& node) {
        return {records().position.board, records().position.pieceList, node.castlingRights,
                node.epSquare == 0 ? NoEpSquare : node.epSquare};
    }
    bool operator==(const Snapshot& o) const {
        // Comparing raw bytes covers captured pieces too, so an entry left with a wrong type or
        // value fails even when the squares look right.
        return std::memcmp(&board, &o.board, sizeof board) == 0 &&
               std::memcmp(&pieces, &o.pieces, sizeof pieces) == 0 &&
               castlingRights == o.castlingRights && epSquare == o.epSquare;
    }
};

// Generates the root list anew on each call; the reference points into that list, so use it before
// the next set-up or root generation.
Move& rootMove(const char* text) {
    Move* m = findMove(rootMoves(), text);
    EXPECT_NE(m, nullptr) << text;
    return *m;
}

PieceId at(const char* square) { return records().position.board.squares[sq(square)]; }

TEST(MakeMove, DoubleStep) {
    setUpFen("startpos");
    Move& m = rootMove("e2e4");
    SearchNode& root = records().search.rootNode();
    makeMove(records().position, root, m);
    EXPECT_EQ(at("e2"), 0);
    EXPECT_EQ(at("e4"), 0xBC);
    // A square has its row in the high digit, counted down from rank 8, and its file in the low
    // one: e2 is 0x64, e4 is 0x44. The en-passant square is the one passed over, 0x54 or e3, kept
    // in the node the Move was made from.
    EXPECT_EQ(records().position.entryOf(0xBC).square, 0x44);
    EXPECT_EQ(root.epSquare, 0x54);
    unmakeMove(records().position, root, m);
    EXPECT_EQ(at("e2"), 0xBC);
    EXPECT_EQ(at("e4"), 0);
    EXPECT_EQ(root.epSquare, NoEpSquare);
    // Unmaking leaves one lasting trace: the order key drops to -32768, which marks the Move as
    // tried.
    EXPECT_EQ(m.orderKey, -32768);
}

TEST(MakeMove, Castling) {
    struct Case {
        const char* move;
        const char* kingTo;
        const char* rookFrom;
        const char* rookTo;
        PieceType rookType;
    };
    for (const Case& c : {Case{"e1g1", "g1", "h1", "f1", KingSideRook},
                          Case{"e1c1", "c1", "a1", "d1", QueenSideRook}}) {
        setUpFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
        // Taken before the list is generated, when the node's en-passant square may still be 0;
        // after the unmake it is NoEpSquare, which Snapshot::of treats alike.
        const Snapshot before = Snapshot::of(records().search.rootNode());
        Move& m = rootMove(c.move);
        const PieceId rook = at(c.rookFrom);
        makeMove(records().position, records().search.rootNode(), m);
        EXPECT_EQ(at("e1"), 0);
        EXPECT_EQ(at(c.rookFrom), 0);
        EXPECT_EQ(at(c.kingTo), 0x80);
        EXPECT_EQ(at(c.rookTo), rook);
        EXPECT_EQ(records().position.entryOf(0x80).type, CastledKing);
        // Castling turns the rook into a plain Rook, a type that cannot castle. Unmake has to put
        // the old type back, or later generations would refuse castling.
        EXPECT_EQ(records().position.entryOf(rook).type, Rook);
        EXPECT_EQ(records().search.rootNode().castlingRights, 0xC0);
        unmakeMove(records().position, records().search.rootNode(), m);
        EXPECT_EQ(records().position.entryOf(rook).type, c.rookType);
        EXPECT_TRUE(Snapshot::of(records().search.rootNode()) == before) << c.move;
    }
}

TEST(MakeMove, EnPassantAndPromotion) {
    setUpFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    Move& ep = rootMove("e5d6");
    // The pawn taken stands on d5, not on the target d6, so its id must be read before the Move
    // empties the square. Its entry stays in the list with CapturedMark as its square.
    const PieceId victim = at("d5");
    makeMove(records().position, records().search.rootNode(), ep);
    EXPECT_EQ(at("d5"), 0);
    EXPECT_EQ(at("e5"), 0);
    EXPECT_NE(at("d6"), 0);
    EXPECT_EQ(records().position.entryOf(victim).square, CapturedMark);
    unmakeMove(records().position, records().search.rootNode(), ep);
    EXPECT_EQ(at("d5"), victim);
    EXPECT_EQ(at("d6"), 0);

    setUpFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    Move& promotion = rootMove("b7a8q");
    const PieceId pawn = at("b7"), rook = at("a8");
    makeMove(records().position, records().search.rootNode(), promotion);
    // A promotion keeps the pawn's id and rewrites its entry in place, value 212 becoming 2832.
    // This Move also captures, so unmake has two entries to restore.
    EXPECT_EQ(records().position.entryOf(pawn).type, Queen);
    EXPECT_EQ(records().position.entryOf(pawn).value, 2832);
    EXPECT_EQ(records().position.entryOf(rook).square, CapturedMark);
    unmakeMove(records().position, records().search.rootNode(), promotion);
    EXPECT_EQ(records().position.entryOf(pawn).type, WhitePawn);
    EXPECT_EQ(records().position.entryOf(pawn).value, 212);
    EXPECT_EQ(at("a8"), rook);
    EXPECT_EQ(at("b7"), pawn);
}

TEST(MakeMove, RightsMasks) {
    setUpFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    Move& kingStep = rootMove("e1f1");
    // The bits are bars, so 0 allows both castlings. A mask holds only the bars its Move adds, so
    // taking them off again cannot revive a right lost earlier. Here none is set yet and the king
    // adds both.
    EXPECT_EQ(kingStep.rightsMask, 0xC0);
    makeMove(records().position, records().search.rootNode(), kingStep);
    EXPECT_EQ(records().search.rootNode().castlingRights, 0xC0);
    EXPECT_EQ(records().position.entryOf(0x80).type, UncastledKing);
    unmakeMove(records().position, records().search.rootNode(), kingStep);
    EXPECT_EQ(records().search.rootNode().castlingRights, 0);

    // A king-side rook whose side lost only the queen side: the first move bars the king
    // side, a second one has nothing left to take.
    setUpFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    Move& rookMove = rootMove("h1h2");
    EXPECT_EQ(rookMove.rightsMask, KingSideBarred);
    makeMove(records().position, records().search.rootNode(), rookMove);
    EXPECT_EQ(records().search.rootNode().castlingRights, QueenSideBarred | KingSideBarred);
    unmakeMove(records().position, records().search.rootNode(), rookMove);
    // The root takes its rights from the game's, entry 0 being White's, so this change shows once
    // rootMove generates again.
    records().position.gameCastlingRights[0] = QueenSideBarred | KingSideBarred;
    Move& again = rootMove("h1h2");
    EXPECT_EQ(again.rightsMask, 0);
    makeMove(records().position, records().search.rootNode(), again);
    EXPECT_EQ(records().search.rootNode().castlingRights, QueenSideBarred | KingSideBarred);
}

// Plays random pseudo-legal lines down the node stack and checks that each unmake restores
// the Board, every PieceEntry and the node's castling rights and en-passant square.
TEST(MakeMove, UnmakeRestoresEverythingInRandomGames) {
    std::mt19937 random(20261222);
    const char* starts[] = {"startpos",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
    int checked = 0;
    for (int game = 0; game < 400; ++game) {
        setUpFen(starts[game % 4]);
        ASSERT_TRUE(perftRoot(records()));
        // Level n keeps its snapshot and Move at index n. The Move pointers stay good as the line
        // deepens because each level's list begins where its parent's ends.
        Snapshot before[DeepestLevel + 1];
        Move* made[DeepestLevel + 1];
        int n = 0;
        for (; n < DeepestLevel; ++n) {
            SearchNode& node = records().search.nodes.level(n);
            std::span<Move> list = records().search.listOf(node);
            if (list.empty()) break;
            before[n] = Snapshot::of(node);
            made[n] = &list[random() % list.size()];
            makeMove(records().position, node, *made[n]);
            // The walk does by hand what must stand before the replies are generated: the side
            // turned, the castling rights handed on and movesAdded cleared.
            records().position.sideToMove = otherSide(records().position.sideToMove);
            records().search.nodes.level(n + 1).castlingRights =
                records().search.nodes.records[n].castlingRights;
            records().search.movesAdded = 0;
            if (generateMoves(records(), records().search.nodes.level(n + 1), 0)) {
                // n counts the Moves made, and this one has been made too; without the step the
                // unwinding would leave it on the board.
                ++n;
                break;  // that Move left a king capturable: unwind from here
            }
        }
        while (n-- > 0) {
            records().position.sideToMove = otherSide(records().position.sideToMove);
            unmakeMove(records().position, records().search.nodes.level(n), *made[n]);
            ASSERT_TRUE(Snapshot::of(records().search.nodes.level(n)) == before[n])
                << "game " << game << " level " << n << " " << coordinateText(*made[n]);
            ++checked;
        }
    }
    // A game makes at most 12 Moves, so 400 games give at most 4800 checks; the floor fails the
    // test if most lines break off early.
    EXPECT_GT(checked, 3000);
}

}  // namespace
}  // namespace tavlo::testing
