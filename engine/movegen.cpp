#include "engine/movegen.h"

#include <cstring>

#include "engine/attack.h"
#include "engine/scoring.h"
#include "engine/search_progress.h"
#include "engine/step_tables.h"

namespace tavlo {

namespace {

constexpr int RookDeltas[4] = {1, -1, 16, -16};
constexpr int BishopDeltas[4] = {17, -17, -15, 15};

struct PromotionChoice {
    PieceType type;
    int16_t value;
};
constexpr PromotionChoice Promotions[4] = {
    {Queen, QueenValue}, {Rook, RookValue}, {Knight, KnightValue}, {Bishop, BishopValue}};

constexpr int16_t CastlingBonus = 110;

// A destination no Move has: a piece whose square is not the killer's origin matches no Move.
constexpr unsigned NoKillerTarget = 0xFF;

// One generation. Every operation is inlined into its caller, so the list's write position and
// the node's sums stay in registers until they go back to the node at the end. Every piece
// generator answers true when it found the enemy king to capture. A Summary generation walks
// the same Moves in the same order and ranks them alike, but writes no record and keeps no sum:
// it finds the list's length, its best static score and whether the enemy king can be taken.
template <bool Summary>
struct Generator {
    EngineRecords& engine;  // whose position is read and whose arena is written
    unsigned write;         // index of the next record
    int mobilityTerm;
    int captureSum;
    int destinationSum;
    int32_t best;  // the best static Move so far as score * 65536 + index, ties to the later
    unsigned killerMove;
    const int base;
    const unsigned killerTo;  // the parent's killer: destination and origin, flags included
    const unsigned killerFrom;
    const unsigned parentEpSquare;
    const CastlingRights rights;
    // The piece being generated.
    unsigned from = 0;
    PieceId mover = 0;
    const uint8_t* table = nullptr;
    int fromBase = 0;           // base less the table's byte at the origin
    uint64_t recordPiece = 0;   // from and mover in their places of a record's first half
    unsigned killerTarget = 0;  // the destination that makes a killer Move, if any
    int16_t lastWeight = 0;     // the mobility weight of the last piece walked

    [[gnu::always_inline]] PieceId at(unsigned square) const {
        return engine.position.board.squares[square];
    }
    [[gnu::always_inline]] const PieceEntry& entryOf(PieceId id) const {
        return engine.position.entryOf(id);
    }
    [[gnu::always_inline]] bool isEmptySquare(unsigned square) {
        return isOnBoard(square) && at(square) == 0;
    }
    [[gnu::always_inline]] Move& last() { return engine.search.arena.records[write - 1]; }

    [[gnu::always_inline]] void startPiece(PieceId id, Square square) {
        from = square;
        mover = id;
        table = SquareTables.bytes[slotOf(id)];
        fromBase = base - table[square];
        recordPiece = uint64_t{square} << 8 | uint64_t{id} << 24;
        killerTarget = square == killerFrom ? killerTo : NoKillerTarget;
    }

    // The Move from the piece's square to `to`, scored from the base, the captured material
    // and the square table; the rightsMask and the origin's flag bits come with it. The killer
    // is matched on the plain squares.
    [[gnu::always_inline]] void add(unsigned to, PieceId captured, uint8_t rightsMask = 0,
                                    uint8_t fromFlags = 0) {
        int value = 0;
        if (captured != 0) {
            value = entryOf(captured).value;
            if constexpr (!Summary) captureSum += value;
        }
        const unsigned destination = table[to];
        const int16_t score = wrap16(fromBase + value + int(destination));
        if constexpr (!Summary) destinationSum += int(destination);
        const int32_t ranked = int32_t{score} * 65536 + static_cast<int32_t>(write);
        best = ranked > best ? ranked : best;
        if constexpr (Summary) {
            ++write;
            return;
        }
        killerMove = to == killerTarget ? write : killerMove;

        // The record in two stores: to, from, captured, mover, score, searchValue; then the
        // promotion fields and prevEpSquare zero, rightsMask and orderKey.
        const uint64_t scoreBits = static_cast<uint16_t>(score);
        const uint64_t low = recordPiece | to | uint64_t{fromFlags} << 8 |
                             uint64_t{captured} << 16 | (scoreBits * 0x10001) << 32;
        const uint64_t high = uint64_t{rightsMask} << 32 | scoreBits << 48;
        Move* record = &engine.search.arena.records[write];
        std::memcpy(record, &low, 8);
        std::memcpy(reinterpret_cast<uint8_t*>(record) + 8, &high, 8);
        ++write;
    }

    // Rays along the deltas; `mask` is written into every Move's rightsMask.
    [[gnu::always_inline]] bool rays(const int* deltas, int count, uint8_t mask) {
        for (int d = 0; d < count; ++d) {
            unsigned target = from;
            for (;;) {
                target = (target + deltas[d]) & 0xFF;
                if (!isOnBoard(target)) break;
                const PieceId piece = at(target);
                if (piece == 0) {
                    add(target, 0, mask);
                    continue;
                }
                if (sameSide(piece, mover)) break;
                if (isKing(piece)) return true;
                add(target, piece, mask);
                break;
            }
        }
        return false;
    }

    // One step to each of the targets.
    [[gnu::always_inline]] bool steps(const StepTable& targetsOf, uint8_t mask) {
        const StepTargets& targets = targetsOf.from[from];
        for (unsigned i = 0; i < targets.count; ++i) {
            const unsigned target = targets.squares[i];
            const PieceId piece = at(target);
            if (piece != 0) {
                if (sameSide(piece, mover)) continue;
                if (isKing(piece)) return true;
            }
            add(target, piece, mask);
        }
        return false;
    }

    [[gnu::always_inline]] bool isOwnRook(unsigned square, PieceType type) {
        if (!isOnBoard(square)) return false;
        const PieceId piece = at(square);
        return piece != 0 && sameSide(piece, mover) && entryOf(piece).type == type;
    }

    [[gnu::always_inline]] void castle(unsigned to, uint8_t fromFlags, uint8_t toFlags) {
        add(to, 0);
        if constexpr (Summary) return;
        Move& m = last();
        m.from |= fromFlags;
        m.to |= toFlags;
        m.score = wrap16(m.score + CastlingBonus);
        m.rightsMask = rights ^ 0xC0;
    }

    // Castling for the king on its square; the destination itself is not tested for attack.
    [[gnu::always_inline]] void castling() {
        const unsigned k = from;
        if (!(rights & KingSideBarred) && isEmptySquare(k + 1) && isEmptySquare(k + 2) &&
            isOwnRook(k + 3, KingSideRook)) {
            if (isAttacked(engine.position, k, mover))
                return;  // no castling out of check, either side
            if (!isAttacked(engine.position, k + 1, mover))
                castle(k + 2, SquareFlagHigh | SquareFlagLow, SquareFlagHigh);
        }
        if (!(rights & QueenSideBarred) && isEmptySquare(k - 1) && isEmptySquare(k - 2) &&
            isEmptySquare(k - 3) && isOwnRook(k - 4, QueenSideRook)) {
            if (isAttacked(engine.position, k, mover) || isAttacked(engine.position, k - 1, mover))
                return;
            castle(k - 2, SquareFlagHigh | SquareFlagLow, SquareFlagHigh | SquareFlagLow);
        }
    }

    [[gnu::always_inline]] bool king(uint8_t mask) {
        if (steps(KingSteps, mask)) return true;
        castling();
        return false;
    }

    [[gnu::always_inline]] void promote(unsigned to, PieceId captured, uint8_t pawnType) {
        for (const PromotionChoice& choice : Promotions) {
            add(to, captured);
            if constexpr (Summary) continue;
            Move& m = last();
            m.promoType = choice.type;
            m.pawnType = pawnType;
            m.promoValue = choice.value;
            m.score = wrap16(m.score + choice.value);
            m.from |= SquareFlagHigh;
            m.to |= SquareFlagHigh | SquareFlagLow;
        }
    }

    // Capturing onto the en-passant square, scored as if the pawn moved onto the captured
    // pawn's square.
    [[gnu::always_inline]] void enPassant(unsigned target) {
        const unsigned beside = target ^ 0x10;
        add(beside, at(beside));
        if constexpr (Summary) return;
        Move& m = last();
        m.to = static_cast<uint8_t>(target | SquareFlagHigh);
        m.from |= SquareFlagHigh;
    }

    // A pawn's diagonal capture; en passant when the target is the parent's en-passant square.
    [[gnu::always_inline]] bool pawnCapture(int toward, bool promotion, uint8_t pawnType) {
        const unsigned target = (from + toward) & 0xFF;
        if (!isOnBoard(target)) return false;
        const PieceId piece = at(target);
        if (piece == 0) {
            if (target == parentEpSquare && !promotion) enPassant(target);
            return false;
        }
        if (sameSide(piece, mover)) return false;
        if (isKing(piece)) return true;
        if (promotion)
            promote(target, piece, pawnType);
        else
            add(target, piece);
        return false;
    }

    // forward -16 for White, +16 for Black; captures toward the h-file first. A pawn one step
    // from the last rank makes four promotions wherever it can go, and no en-passant capture.
    [[gnu::always_inline]] bool pawn(int forward, int towardH, int towardA, uint8_t pawnType) {
        const unsigned push = (from + forward) & 0xFF;
        const unsigned row = push >> 4;
        const bool promotion = forward < 0 ? row == 0 : row == 7;
        if (isEmptySquare(push)) {
            if (promotion) {
                promote(push, 0, pawnType);
            } else {
                add(push, 0);
                const unsigned twoAhead = (from + 2 * forward) & 0xFF;
                if ((forward < 0 ? row >= 5 : row <= 2) && at(twoAhead) == 0)
                    add(twoAhead, 0, 0, SquareFlagHigh);  // double step
            }
        }
        return pawnCapture(towardH, promotion, pawnType) ||
               pawnCapture(towardA, promotion, pawnType);
    }

    // Runs the generator of the piece's type; answers true at a king capture.
    [[gnu::always_inline]] bool piece(uint8_t type) {
        switch (type) {
            case UncastledKing: return king(rights ^ 0xC0);
            case CastledKing: return king(0);
            case KingSideRook:
                return rays(RookDeltas, 4, (rights & KingSideBarred) ? 0 : KingSideBarred);
            case QueenSideRook:
                return rays(RookDeltas, 4, (rights & QueenSideBarred) ? 0 : QueenSideBarred);
            case Rook: return rays(RookDeltas, 4, 0);
            case Queen: return rays(RookDeltas, 4, 0) || rays(BishopDeltas, 4, 0);
            case Bishop: return rays(BishopDeltas, 4, 0);
            case Knight: return steps(KnightSteps, 0);
            case WhitePawn: return pawn(-16, -15, -17, WhitePawn);
            case BlackPawn: return pawn(16, 17, 15, BlackPawn);
            default: return false;
        }
    }
};

template <bool Summary>
Generator<Summary> startGeneration(EngineRecords& engine, const SearchNode& node, int16_t base) {
    const SearchNode& parent = (&node)[-1];
    return {engine,
            parent.listEnd,
            node.mobilityTerm,
            node.captureSum,
            node.destinationSum,
            INT32_MIN,
            node.killerMove,
            base,
            parent.killer[0],
            parent.killer[1],
            parent.epSquare,
            node.castlingRights};
}

// Runs the generators of the side to move's pieces: its slots from the last to the king, which
// always ends the walk. Answers true at a king capture. Each Move adds its piece's mobility
// weight to the mobility term.
template <bool Summary>
[[gnu::always_inline]] inline bool walkPieces(Generator<Summary>& gen) {
    const Position& position = gen.engine.position;
    const uint8_t ownPawn = position.sideToMove == WhiteToMove ? WhitePawn : BlackPawn;
    for (PieceId id = static_cast<PieceId>(position.sideToMove - 4);; id -= 4) {
        const PieceEntry& entry = position.entryOf(id);
        if (entry.square & CapturedMark) continue;
        const uint16_t weight = position.mobilityWeights.slots[slotOf(id)].weight;
        const unsigned before = gen.write;
        gen.startPiece(id, entry.square);
        bool kingCaptured;
        // Pawns, the most common, stay out of the jump on the type.
        if (entry.type == ownPawn)
            kingCaptured = ownPawn == WhitePawn ? gen.pawn(-16, -15, -17, WhitePawn)
                                                : gen.pawn(16, 17, 15, BlackPawn);
        else
            kingCaptured = gen.piece(entry.type);
        if constexpr (!Summary) {
            gen.mobilityTerm += weight * static_cast<int>(gen.write - before);
            gen.lastWeight = static_cast<int16_t>(weight);
        }
        if (kingCaptured) return true;
        if (isKing(id)) return false;
    }
}

// Whether the generation's best Move replaces the node's: when its score is as good or better.
template <bool Summary>
bool replacesBestStatic(const Generator<Summary>& gen, const SearchNode& node) {
    return gen.best != INT32_MIN && (gen.best >> 16) >= node.bestStatic;
}

}  // namespace

bool generateMoves(EngineRecords& engine, SearchNode& node, int16_t base) {
    Search& search = engine.search;
    Generator<false> gen = startGeneration<false>(engine, node, base);
    const MoveIndex start = static_cast<MoveIndex>(gen.write);
    const bool kingCaptured = walkPieces(gen);
    node.pieceWeight = gen.lastWeight;
    node.mobilityTerm = wrap16(gen.mobilityTerm);
    node.captureSum = wrap16(gen.captureSum);
    node.destinationSum = wrap16(gen.destinationSum);
    if (replacesBestStatic(gen, node)) {
        node.bestStatic = static_cast<int16_t>(gen.best >> 16);
        node.bestStaticMove = static_cast<MoveIndex>(gen.best & 0xFFFF);
    }
    node.killerMove = static_cast<MoveIndex>(gen.killerMove);
    search.movesAdded = static_cast<uint16_t>(search.movesAdded + gen.write - start);
    if (kingCaptured) return true;  // the list stays unfinished
    node.listEnd = static_cast<MoveIndex>(gen.write);
    node.moveCount = search.movesAdded;
    node.legalCount = search.movesAdded;
    countGenerated(engine, search.movesAdded);
    return false;
}

ListSummary summarizeMoves(EngineRecords& engine, const SearchNode& node, int16_t base) {
    Generator<true> gen = startGeneration<true>(engine, node, base);
    const MoveIndex start = static_cast<MoveIndex>(gen.write);
    if (walkPieces(gen)) return {true, 0, node.bestStatic};
    const int16_t bestStatic =
        replacesBestStatic(gen, node) ? static_cast<int16_t>(gen.best >> 16) : node.bestStatic;
    return {false, static_cast<uint16_t>(gen.write - start), bestStatic};
}

}  // namespace tavlo
