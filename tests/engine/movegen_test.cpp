// Generation: the order of Moves, their encodings, castling, en passant, promotions, the
// castling rooks' masks, the king-capture exit and the arena's room for the longest lists.
#include "tests/engine/engine_fixture.h"

namespace tavlo::testing {
namespace {

using Texts = std::vector<std::string>;

TEST(Generation, InitialPositionOrder) {
    setUpFen("startpos");
    std::span<Move> moves = rootMoves();
    // Pawns come first, from the e file outwards with the single step before the double, then the
    // knights, the king's before the queen's. A changed scan order fails here even when the set of
    // Moves is right.
    EXPECT_EQ(coordinates(moves), (Texts{"e2e3", "e2e4", "d2d3", "d2d4", "f2f3", "f2f4", "c2c3",
                                         "c2c4", "g2g3", "g2g4", "b2b3", "b2b4", "h2h3", "h2h4",
                                         "a2a3", "a2a4", "g1h3", "g1f3", "b1c3", "b1a3"}));
    EXPECT_EQ(records().search.rootNode().moveCount, 20);
    EXPECT_EQ(records().search.rootNode().legalCount, 20);
    for (const Move& m : moves) {
        EXPECT_EQ(m.captured, 0);
        // Row 4 is rank 4, which only double steps reach from the initial position; the knights
        // stop in row 5.
        const bool doubleStep = (toSquare(m) >> 4) == 4;
        EXPECT_EQ(kindOf(m), doubleStep ? MoveKind::DoubleStep : MoveKind::Ordinary)
            << coordinateText(m);
    }
}

TEST(Generation, OrderAfterKingsPawn) {
    setUpFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(
        coordinates(rootMoves()),
        (Texts{"e7e6", "e7e5", "d7d6", "d7d5", "f7f6", "f7f5", "c7c6", "c7c5", "g7g6", "g7g5",
               "b7b6", "b7b5", "h7h6", "h7h5", "a7a6", "a7a5", "g8h6", "g8f6", "b8c6", "b8a6"}));
}

TEST(Generation, SpecialMovesCarryTheirFlags) {
    struct Case {
        const char* fen;
        const char* move;
        // A square uses only the bits of 0x77, and the kind travels in the two left over, 0x80 and
        // 0x08. The double step's 0xE4 is e2, 0x64, with 0x80 added, and its 0x44 is plain e4;
        // queen-side castling sets both bits in both bytes, turning 0x74 into 0xFC and 0x72 into
        // 0xFA.
        uint8_t from, to;
        MoveKind kind;
    };
    const Case cases[] = {
        {"startpos", "e2e4", 0xE4, 0x44, MoveKind::DoubleStep},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 0xFC, 0xF6, MoveKind::CastleKingSide},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 0xFC, 0xFA, MoveKind::CastleQueenSide},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q", 0x91, 0x88, MoveKind::Promotion},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0xB4, 0xA3, MoveKind::EnPassant},
    };
    for (const Case& c : cases) {
        setUpFen(c.fen);
        const Move* m = findMove(rootMoves(), c.move);
        ASSERT_NE(m, nullptr) << c.move;
        EXPECT_EQ(m->from, c.from) << c.move;
        EXPECT_EQ(m->to, c.to) << c.move;
        EXPECT_EQ(kindOf(*m), c.kind) << c.move;
        EXPECT_EQ(squaresOf(*m).from, c.from & 0x77);
    }
    setUpFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // The target d6 is empty, so the Move itself has to name the pawn on d5 as captured.
    EXPECT_EQ(findMove(rootMoves(), "e5d6")->captured, records().position.board.squares[sq("d5")]);
}

// O-O from e1 with the rook on h1; each variant changes one condition.
TEST(Generation, KingSideCastlingConditions) {
    struct Case {
        const char* fen;
        bool listed;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/4K2R w K - 0 1", true},
        {"k3r3/8/8/8/8/8/8/4K2R w K - 0 1", false},  // e1 attacked
        {"k4r2/8/8/8/8/8/8/4K2R w K - 0 1", false},  // f1 attacked
        {"k5r1/8/8/8/8/8/8/4K2R w K - 0 1", true},   // only g1 attacked: refuted a ply later
        {"k7/8/8/8/8/8/8/4KB1R w K - 0 1", false},   // f1 occupied
        {"k7/8/8/8/8/8/8/4K1NR w K - 0 1", false},   // g1 occupied
    };
    for (const Case& c : cases) {
        setUpFen(c.fen);
        EXPECT_EQ(findMove(rootMoves(), "e1g1") != nullptr, c.listed) << c.fen;
    }
    // A rook of type Rook, or the right barred, refuses castling too.
    setUpFen("k7/8/8/8/8/8/8/4K2R w K - 0 1");
    // The rook's type and the castling right are separate conditions; each is spoiled alone, with
    // a fresh set-up in between.
    records().position.entryOf(records().position.board.squares[sq("h1")]).type = Rook;
    EXPECT_EQ(findMove(rootMoves(), "e1g1"), nullptr);
    setUpFen("k7/8/8/8/8/8/8/4K2R w K - 0 1");
    records().position.gameCastlingRights[0] = KingSideBarred;
    EXPECT_EQ(findMove(rootMoves(), "e1g1"), nullptr);
}

TEST(Generation, QueenSideCastlingConditions) {
    struct Case {
        const char* fen;
        // The two sides are expected separately: an attack on d1 or f1 stops one castling, an
        // attack on e1 stops both. The rook needs b1 empty, but an attack there does not matter
        // because the king does not cross it.
        bool kingSide, queenSide;
    };
    const Case cases[] = {
        {"1r4k1/8/8/8/8/8/8/R3K3 w Q - 0 1", false, true},     // b1 attacked but empty
        {"3r2k1/8/8/8/8/8/8/R3K3 w Q - 0 1", false, false},    // d1 attacked
        {"6k1/8/8/8/8/8/8/RN2K3 w Q - 0 1", false, false},     // b1 occupied
        {"4r1k1/8/8/8/8/8/8/R3K3 w Q - 0 1", false, false},    // e1 attacked
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, false},  // e1 attacked: neither side
        {"5rk1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},    // f1 attacked: queen side only
    };
    for (const Case& c : cases) {
        setUpFen(c.fen);
        std::span<Move> moves = rootMoves();
        EXPECT_EQ(findMove(moves, "e1g1") != nullptr, c.kingSide) << c.fen;
        EXPECT_EQ(findMove(moves, "e1c1") != nullptr, c.queenSide) << c.fen;
    }
}

TEST(Generation, CastlingScoresAndMasks) {
    setUpFen("k7/8/8/8/8/8/8/4K2R w K - 0 1");
    const Move* castle = findMove(rootMoves(), "e1g1");
    ASSERT_NE(castle, nullptr);
    // The score takes in all three terms; the order key and the search value stop before the 110,
    // at -4.
    EXPECT_EQ(castle->score, 106);  // 0 - 4 + 110
    EXPECT_EQ(castle->orderKey, -4);
    EXPECT_EQ(castle->searchValue, -4);
    // The FEN gives White only the king side, so the queen side is barred already and castling
    // adds just the rest of 0xC0.
    EXPECT_EQ(castle->rightsMask, 0xC0 ^ QueenSideBarred);
}

TEST(Generation, EnPassantCaptures) {
    setUpFen("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
    std::span<Move> moves = rootMoves();
    ASSERT_NE(findMove(moves, "e5d6"), nullptr);
    ASSERT_NE(findMove(moves, "c5d6"), nullptr);
    EXPECT_EQ(findMove(moves, "c5d6")->to, 0xA3);

    // After f7-f5: the pawn on e5 lists e6, then e5xf6 en passant, then e5xd6.
    setUpFen("4k3/8/3n4/4Pp2/8/8/8/4K3 w - f6 0 1");
    Texts pawnMoves;
    for (const Move& m : rootMoves())
        if (fromSquare(m) == sq("e5")) pawnMoves.push_back(coordinateText(m));
    EXPECT_EQ(pawnMoves, (Texts{"e5e6", "e5f6", "e5d6"}));
    // listOf reads the list the loop has just generated. Both captures come from one pawn, yet
    // only the one onto the en-passant square gets the special kind; taking the knight on d6 is
    // ordinary.
    EXPECT_EQ(kindOf(*findMove(records().search.listOf(records().search.rootNode()), "e5f6")),
              MoveKind::EnPassant);
    EXPECT_EQ(kindOf(*findMove(records().search.listOf(records().search.rootNode()), "e5d6")),
              MoveKind::Ordinary);
}

TEST(Generation, BlockedPawns) {
    setUpFen("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1");  // forward square occupied
    EXPECT_EQ(findMove(rootMoves(), "e2e3"), nullptr);
    // The double step needs e3 empty as well as e4, so the knight on e3 stops both steps.
    EXPECT_EQ(findMove(records().search.listOf(records().search.rootNode()), "e2e4"), nullptr);
    setUpFen("4k3/8/8/8/3pn3/3P4/4P3/4K3 w - - 0 1");  // only the second square occupied
    std::span<Move> moves = rootMoves();
    EXPECT_NE(findMove(moves, "e2e3"), nullptr);
    EXPECT_EQ(findMove(moves, "e2e4"), nullptr);
    setUpFen("4k3/8/8/8/8/3nb3/4P3/4K3 w - - 0 1");  // blocked, but still captures
    EXPECT_NE(findMove(rootMoves(), "e2d3"), nullptr);
}

TEST(Generation, PromotionsComeInGroupsOfFour) {
    setUpFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    Texts pawnMoves;
    for (const Move& m : rootMoves())
        if (fromSquare(m) == sq("b7")) {
            pawnMoves.push_back(coordinateText(m));
            EXPECT_EQ(kindOf(m), MoveKind::Promotion);
            // pawnType keeps what the piece was before, since its entry takes the new type once
            // the promotion is made.
            EXPECT_EQ(m.pawnType, WhitePawn);
        }
    // The push comes before the capture, and each target square yields queen, rook, knight and
    // bishop in that order.
    EXPECT_EQ(pawnMoves,
              (Texts{"b7b8q", "b7b8r", "b7b8n", "b7b8b", "b7a8q", "b7a8r", "b7a8n", "b7a8b"}));
}

TEST(Generation, CastlingRookMovesCarryItsRight) {
    setUpFen("4k3/8/8/8/8/7n/8/4K2R w K - 0 1");
    Texts rookMoves;
    for (const Move& m : rootMoves())
        if (fromSquare(m) == sq("h1")) {
            rookMoves.push_back(coordinateText(m));
            // Leaving h1 ends king-side castling wherever the rook goes, so its capture on h3
            // carries the bar too. Once the side is barred the mask is 0, and an unmake has no
            // earlier bar to lift.
            EXPECT_EQ(m.rightsMask, KingSideBarred);
        }
    EXPECT_EQ(rookMoves, (Texts{"h1g1", "h1f1", "h1h2", "h1h3"}));
    records().position.gameCastlingRights[0] = KingSideBarred;
    for (const Move& m : rootMoves()) {
        if (fromSquare(m) == sq("h1")) {
            EXPECT_EQ(m.rightsMask, 0);
        }
    }
}

TEST(Generation, KingCaptureStopsTheList) {
    setUpFen("4k3/8/8/8/8/8/4R3/4K3 b - - 0 1");  // Black in check: White could take the king
    // generateMoves is called directly here, without perftRoot, so the parent record has to say
    // where the list of level 0 begins.
    records().search.nodes.parentRecord().listEnd = FirstMove;
    records().search.nodes.level(0).listEnd = 77;
    records().position.sideToMove = WhiteToMove;
    records().search.movesAdded = 0;
    EXPECT_TRUE(generateMoves(records(), records().search.nodes.level(0), 0));
    // A list broken off by a king capture is not closed: listEnd keeps the 77 put there
    // beforehand. After a true result the list must not be read.
    EXPECT_EQ(records().search.nodes.level(0).listEnd, 77);
}

// The longest lists on a search path fit the arena: thirteen lists of 218 Moves.
TEST(Generation, ArenaHoldsThirteenLongLists) {
    setUpFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    EXPECT_EQ(rootMoves().size(), 218u);
    // No Move is made, so each level lists the same position, starting where the level above
    // ended. The root's list and twelve more make 13, or 2834 Moves.
    for (int n = 1; n <= DeepestLevel; ++n) {
        records().search.movesAdded = 0;
        ASSERT_FALSE(generateMoves(records(), records().search.nodes.level(n), 0));
        EXPECT_EQ(records().search.nodes.level(n).moveCount, 218);
    }
    EXPECT_EQ(records().search.nodes.level(DeepestLevel).listEnd, FirstMove + 13 * 218);
    EXPECT_LE(13 * 218, ArenaCapacity);
    // The 13 is the number of levels, root included, so a larger DeepestLevel needs a larger arena
    // as well.
    static_assert(ArenaCapacity == 13 * MaxMovesPerList);
}

}  // namespace
}  // namespace tavlo::testing
