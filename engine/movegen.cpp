#include "engine/movegen.h"

#include "engine/attack.h"
#include "engine/scoring.h"
#include "engine/search_progress.h"

namespace tavlo {

namespace {

constexpr int KingDeltas[8] = {1, -1, 16, -16, 17, -17, -15, 15};
constexpr int KnightDeltas[8] = {18, -14, 33, -31, 14, -18, 31, -33};
constexpr int RookDeltas[4] = {1, -1, 16, -16};
constexpr int BishopDeltas[4] = {17, -17, -15, 15};

struct PromotionChoice {
    PieceType type;
    int16_t value;
};
constexpr PromotionChoice Promotions[4] = {
    {Queen, QueenValue}, {Rook, RookValue}, {Knight, KnightValue}, {Bishop, BishopValue}};

constexpr int16_t CastlingBonus = 110;

// One generation, shared by the piece generators: a working copy of the node (kept apart
// from the arena so the compiler need not reload it after every write of a Move), the
// parent's killer and en-passant square, the base value and the write position. Every
// generator answers true when it found the enemy king to capture.
struct Generator {
    SearchNode node;
    uint8_t killer[2];
    uint8_t parentEpSquare;
    int16_t base;
    MoveIndex write;
    uint16_t movesAdded;

    Move& last() { return search.arena.records[write - 1]; }

    void add(Square from, Square to, PieceId mover, PieceId captured, uint8_t mask = 0,
             uint8_t fromFlags = 0) {
        write = addScoredMove(node, killer, movesAdded, write, from, to, mover, captured, base,
                              mask, fromFlags);
    }

    // The step rule for one target. Answers the target's content: 0 empty (Move added),
    // 1 blocked or off the board, 2 capture added, 3 enemy king.
    // `mask` is the Move's rightsMask.
    enum Target { Empty, Blocked, Captured, EnemyKing };
    Target step(Square from, unsigned target, PieceId mover, uint8_t mask) {
        if (!isOnBoard(target)) return Blocked;
        PieceId piece = position.board.squares[target];
        if (piece == 0) {
            add(from, static_cast<Square>(target), mover, 0, mask);
            return Empty;
        }
        if (sameSide(piece, mover)) return Blocked;
        if (isKing(piece)) return EnemyKing;
        add(from, static_cast<Square>(target), mover, piece, mask);
        return Captured;
    }

    // Rays along the deltas; `mask` is written into every Move's rightsMask.
    bool rays(Square from, PieceId mover, const int* deltas, int count, uint8_t mask) {
        for (int d = 0; d < count; ++d) {
            unsigned target = from;
            for (;;) {
                target = (target + deltas[d]) & 0xFF;
                Target t = step(from, target, mover, mask);
                if (t == EnemyKing) return true;
                if (t != Empty) break;
            }
        }
        return false;
    }

    bool steps(Square from, PieceId mover, const int* deltas, uint8_t mask) {
        for (int d = 0; d < 8; ++d) {
            if (step(from, (from + deltas[d]) & 0xFF, mover, mask) == EnemyKing) return true;
        }
        return false;
    }

    bool isOwnRook(unsigned square, PieceId king, PieceType type) {
        if (!isOnBoard(square)) return false;
        PieceId piece = position.board.squares[square];
        return piece != 0 && sameSide(piece, king) && entryOf(piece).type == type;
    }

    bool isEmptySquare(unsigned square) {
        return isOnBoard(square) && position.board.squares[square] == 0;
    }

    void castle(Square king, Square to, uint8_t fromFlags, uint8_t toFlags, CastlingRights rights) {
        add(king, to, position.board.squares[king], 0);
        Move& m = last();
        m.from |= fromFlags;
        m.to |= toFlags;
        m.score = wrap16(m.score + CastlingBonus);
        m.rightsMask = rights ^ 0xC0;
    }

    // Castling for the king on k; the destination itself is not tested for attack.
    void castling(Square k, PieceId king) {
        const CastlingRights rights = node.castlingRights;
        if (!(rights & KingSideBarred) && isEmptySquare(k + 1) && isEmptySquare(k + 2) &&
            isOwnRook(k + 3, king, KingSideRook)) {
            if (isAttacked(k, king)) return;  // no castling out of check, either side
            if (!isAttacked(k + 1, king))
                castle(k, k + 2, SquareFlagHigh | SquareFlagLow, SquareFlagHigh, rights);
        }
        if (!(rights & QueenSideBarred) && isEmptySquare(k - 1) && isEmptySquare(k - 2) &&
            isEmptySquare(k - 3) && isOwnRook(k - 4, king, QueenSideRook)) {
            if (isAttacked(k, king) || isAttacked(k - 1, king)) return;
            castle(k, k - 2, SquareFlagHigh | SquareFlagLow, SquareFlagHigh | SquareFlagLow,
                   rights);
        }
    }

    bool king(Square from, PieceId mover, uint8_t mask) {
        if (steps(from, mover, KingDeltas, mask)) return true;
        castling(from, mover);
        return false;
    }

    void promote(Square from, Square to, PieceId mover, PieceId captured, uint8_t pawnType) {
        for (const PromotionChoice& choice : Promotions) {
            add(from, to, mover, captured);
            Move& m = last();
            m.promoType = choice.type;
            m.pawnType = pawnType;
            m.promoValue = choice.value;
            m.score = wrap16(m.score + choice.value);
            m.from |= SquareFlagHigh;
            m.to |= SquareFlagHigh | SquareFlagLow;
        }
    }

    // A pawn's diagonal capture onto `target`; en passant when allowed and the target is the
    // parent's en-passant square.
    bool pawnCapture(Square from, unsigned target, PieceId mover, bool promotion,
                     uint8_t pawnType) {
        target &= 0xFF;
        if (!isOnBoard(target)) return false;
        PieceId piece = position.board.squares[target];
        if (piece == 0) {
            if (!promotion && target == parentEpSquare) {
                // Scored as if the pawn moved onto the captured pawn's square.
                Square beside = target ^ 0x10;
                add(from, beside, mover, position.board.squares[beside]);
                Move& m = last();
                m.to = static_cast<uint8_t>(target | SquareFlagHigh);
                m.from |= SquareFlagHigh;
            }
            return false;
        }
        if (sameSide(piece, mover)) return false;
        if (isKing(piece)) return true;
        if (promotion)
            promote(from, static_cast<Square>(target), mover, piece, pawnType);
        else
            add(from, static_cast<Square>(target), mover, piece);
        return false;
    }

    // forward -16 for White, +16 for Black; captures toward the h-file first.
    bool pawn(Square from, PieceId mover, int forward, int towardH, int towardA, uint8_t pawnType) {
        const unsigned push = (from + forward) & 0xFF;
        const unsigned row = push >> 4;
        const bool promotion = forward < 0 ? row == 0 : row == 7;
        if (isOnBoard(push) && position.board.squares[push] == 0) {
            if (promotion) {
                promote(from, static_cast<Square>(push), mover, 0, pawnType);
            } else {
                add(from, static_cast<Square>(push), mover, 0);
                const bool onStartRank = forward < 0 ? row >= 5 : row <= 2;
                const unsigned twoAhead = (from + 2 * forward) & 0xFF;
                if (onStartRank && position.board.squares[twoAhead] == 0)
                    add(from, static_cast<Square>(twoAhead), mover, 0, 0,
                        SquareFlagHigh);  // double step
            }
        }
        if (pawnCapture(from, from + towardH, mover, promotion, pawnType)) return true;
        return pawnCapture(from, from + towardA, mover, promotion, pawnType);
    }

    // Runs the generator of the piece's type; answers true at a king capture.
    bool piece(PieceId id, const PieceEntry& entry) {
        const Square from = entry.square;
        const CastlingRights rights = node.castlingRights;
        switch (entry.type) {
            case UncastledKing: return king(from, id, rights ^ 0xC0);
            case CastledKing: return king(from, id, 0);
            case KingSideRook:
                return rays(from, id, RookDeltas, 4,
                            (rights & KingSideBarred) ? 0 : KingSideBarred);
            case QueenSideRook:
                return rays(from, id, RookDeltas, 4,
                            (rights & QueenSideBarred) ? 0 : QueenSideBarred);
            case Rook: return rays(from, id, RookDeltas, 4, 0);
            case Queen:
                return rays(from, id, RookDeltas, 4, 0) || rays(from, id, BishopDeltas, 4, 0);
            case Bishop: return rays(from, id, BishopDeltas, 4, 0);
            case Knight: return steps(from, id, KnightDeltas, 0);
            case WhitePawn: return pawn(from, id, -16, -15, -17, WhitePawn);
            case BlackPawn: return pawn(from, id, 16, 17, 15, BlackPawn);
            default: return false;
        }
    }
};

}  // namespace

bool generateMoves(SearchNode& node, int16_t base) {
    const SearchNode& parent = (&node)[-1];
    Generator gen{node,
                  {parent.killer[0], parent.killer[1]},
                  parent.epSquare,
                  base,
                  parent.listEnd,
                  search.movesAdded};
    bool kingCaptured = false;
    // The side's slots from the last to the king, which always ends the walk.
    for (PieceId id = static_cast<PieceId>(position.sideToMove - 4);; id -= 4) {
        const PieceEntry& entry = entryOf(id);
        if (entry.square & CapturedMark) continue;
        gen.node.pieceWeight =
            static_cast<int16_t>(position.mobilityWeights.slots[slotOf(id)].weight);
        if (gen.piece(id, entry)) {
            kingCaptured = true;
            break;
        }
        if (isKing(id)) break;
    }
    node = gen.node;
    search.movesAdded = gen.movesAdded;
    if (kingCaptured) return true;  // the list stays unfinished
    node.listEnd = gen.write;
    node.moveCount = search.movesAdded;
    node.legalCount = search.movesAdded;
    countGenerated(search.movesAdded);
    return false;
}

}  // namespace tavlo
