#include "engine/engine.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine/attack.h"
#include "engine/make_move.h"
#include "engine/search.h"
#include "engine/wrap16.h"

namespace tavlo {

namespace {

SearchResult rootResult() {
    const SearchNode& root = rootNode();
    return {root.bestMove, root.bestScore, root.legalCount, false};
}

// Every root Move keyed by its value for the side to move, the root's count of Moves to try
// restored: the order of a search again over the same list.
void rekeyRoot() {
    SearchNode& root = rootNode();
    root.movesLeft = static_cast<int16_t>(root.moveCount);
    for (Move& m : listOf(root)) m.orderKey = wrap16(-m.searchValue);
}

// Each field of a snapshot beside the engine's, for copying one way or the other.
template <typename Snapshot, typename Copy>
void pairFields(Snapshot& s, Copy copy) {
    copy(s.board, position.board);
    copy(s.pieceList, position.pieceList);
    copy(s.mobilityWeights, position.mobilityWeights);
    copy(s.sideToMove, position.sideToMove);
    copy(s.gameSideToMove, position.gameSideToMove);
    copy(s.gameCastlingRights[0], position.gameCastlingRights[0]);
    copy(s.gameCastlingRights[1], position.gameCastlingRights[1]);
    copy(s.movesAdded, search.movesAdded);
    copy(s.limitLevel, search.limitLevel);
    copy(s.mateCounter, search.mateCounter);
    copy(s.drawScore, search.drawScore);
    copy(s.searchLevel, search.searchLevel);
}

}  // namespace

void resetEngine() {
    search = Search{};
    position = Position{};
    position.mobilityWeights = InitialMobilityWeights;
}

uint8_t searchLevel() { return search.searchLevel; }

void setSearchLevel(uint8_t level) { search.searchLevel = level; }

int16_t drawScore() { return search.drawScore; }

void beginGame() {
    position.gameSideToMove = BlackToMove;
    position.sideToMove = BlackToMove;
    search.drawScore = 0;
}

SideCode gameSideToMove() { return position.gameSideToMove; }

CastlingRights gameCastlingRights(unsigned index) { return position.gameCastlingRights[index]; }

uint8_t gameEpSquare() { return position.epSquare; }

PieceId pieceAt(Square square) { return position.board.squares[square & SquareMask]; }

uint8_t pieceType(PieceId piece) { return entryOf(piece).type; }

void takeSnapshot(EngineSnapshot& snapshot) {
    pairFields(snapshot, [](auto& kept, const auto& engine) {
        kept = static_cast<std::remove_reference_t<decltype(kept)>>(engine);
    });
}

void restoreSnapshot(const EngineSnapshot& snapshot) {
    pairFields(snapshot, [](const auto& kept, auto& engine) {
        engine = static_cast<std::remove_reference_t<decltype(engine)>>(kept);
    });
    position.epSquare = NoEpSquare;
}

void listMoves() { runEngine(TwoPly | Silent); }

void passTurn() {
    std::swap(position.gameCastlingRights[0], position.gameCastlingRights[1]);
    position.gameSideToMove = otherSide(position.gameSideToMove);
    listMoves();
}

SearchResult searchAtLevel(uint8_t level, bool silent) {
    const uint8_t kept = search.searchLevel;
    search.searchLevel = level;
    runEngine(silent ? Silent : 0);
    search.searchLevel = kept;
    if (!search.stopped) return rootResult();
    listMoves();  // the stopped search's values are partial: the listing's stand instead
    SearchResult result = rootResult();
    result.stopped = true;
    return result;
}

SearchResult searchAgain(bool twoPly) {
    rekeyRoot();
    runEngine(KeepLists | Silent | (twoPly ? TwoPly : 0));
    return rootResult();
}

SearchResult lastSearchResult() { return rootResult(); }

bool sideToMoveInCheck() { return runEngine(CheckTest | Silent); }

bool sideNotToMoveInCheck() {
    const PieceId king = kingOf(otherSide(position.gameSideToMove));
    return isAttacked(entryOf(king).square, king);
}

uint64_t generatedCount() { return search.generatedCount; }

void setMadeLimit(uint64_t count) { search.madeLimit = count; }

uint64_t madeCount() { return search.madeCount; }

RootProgress rootProgress() {
    const SearchNode& root = rootNode();
    return {root.currentMove, static_cast<uint16_t>(root.moveCount - root.movesLeft)};
}

bool wasSearchedInFull(MoveIndex index) {
    const int offset = index - rootBegin();
    return offset >= 0 && offset < MaxMovesPerList && search.searchedAtRoot[offset];
}

PrincipalLine principalLine() {
    return {{search.rootLine, search.rootLineLength}, search.rootLineScore};
}

SearchFigures searchFigures() { return {search.generatedTotal, search.triedTotal, search.margin}; }

MoveIndex rootBegin() { return search.nodes.parentRecord().listEnd; }

MoveIndex rootEnd() { return std::max(rootBegin(), rootNode().listEnd); }

const Move& rootMove(MoveIndex index) { return moveAt(index); }

bool isLegalRootMove(MoveIndex index) { return !isIllegalAtRoot(index); }

MoveIndex findRootMove(const Move& record) {
    for (MoveIndex i = rootBegin(); i < rootEnd(); ++i)
        if (playsAlike(moveAt(i), record)) return i;
    return NoMove;
}

void orderRootMoves(RootOrder& order) {
    // The selection of a search over these keys, those taken set to -32768 below every other.
    rekeyRoot();
    SearchNode& root = rootNode();
    for (Move& m : listOf(root))
        if (m.orderKey == -32768) m.orderKey = -32767;
    order.count = 0;
    for (MoveIndex index = selectBest(root); index != NoMove; index = selectBest(root)) {
        moveAt(index).orderKey = -32768;
        if (!isIllegalAtRoot(index)) order.indices[order.count++] = index;
    }
}

void playGameMove(Move& move) {
    search.drawScore = wrap16(-search.drawScore);
    runEngine(PlayMove | Silent, &move);
    move.prevEpSquare = position.epSquare;
    position.epSquare = rootNode().epSquare;
    search.drawScore = wrap16(search.drawScore - move.score);
    position.gameCastlingRights[0] = rootNode().castlingRights;
}

void takeBackGameMove(const Move& record) {
    // The mover's side; normally the side not to move, unless the turn passed after a mate or
    // stalemate announcement.
    const SideCode mover = sideOf(record.mover);
    const unsigned moverByte = position.gameSideToMove == mover ? 0 : 1;
    const CastlingRights moverRights =
        position.gameCastlingRights[moverByte] & ~record.rightsMask & 0xFF;
    const CastlingRights otherRights = position.gameCastlingRights[1 - moverByte];
    Move copy = record;  // unmake writes the orderKey
    unmakeMove(rootNode(), copy);
    position.epSquare = record.prevEpSquare;
    // Playing the move did drawScore = -(before) - score.
    search.drawScore = wrap16(-wrap16(search.drawScore + record.score));
    position.gameSideToMove = otherSide(mover);
    position.gameCastlingRights[0] = otherRights;
    position.gameCastlingRights[1] = moverRights;
}

void previewRootMove(MoveIndex index) { makeMove(rootNode(), moveAt(index)); }

void endPreview(MoveIndex index) { unmakeMove(rootNode(), moveAt(index)); }

}  // namespace tavlo
