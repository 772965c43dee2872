/*
 * Carries out the callers' requests by checking a few state flags, handing the work to runEngine,
 * makeMove, unmakeMove or perft, and reading the outcome from the root node. A position must be
 * placed and its side known before Moves are listed, searched or played, and a preview blocks
 * these until it ends. playGameMove changes the position but leaves the turn alone, so passTurn
 * must follow to switch sides and list the replies. listed_ and searched_ tell whether the root
 * list's handles and its values still hold.
 */
#include "engine/engine.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine/attack.h"
#include "engine/make_move.h"
#include "engine/perft.h"
#include "engine/search.h"
#include "engine/wrap16.h"

namespace tavlo {

namespace {

// Each field of a snapshot beside the engine's, for copying one way or the other.
template <typename Snapshot, typename Copy>
void pairFields(EngineRecords& engine, Snapshot& s, Copy copy) {
    // `copy` takes the snapshot's field first and the engine's second, and the caller's lambda
    // picks the direction, so a field added here is both saved and restored. The en-passant square
    // is not among them.
    Position& position = engine.position;
    Search& search = engine.search;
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

// The answer to a call out of order.
SearchResult refusal() { return {NoMove, 0, 0, false, true}; }

}  // namespace

// The stop request is an atomic and cannot be copied with the rest, so the members are reset one
// by one. The hooks go too and must be installed again afterwards.
void EngineRecords::reset() {
    search = Search{};
    position = Position{};
    position.mobilityWeights = InitialMobilityWeights;
    hooks = {};
    stopRequest.store(false, std::memory_order_relaxed);
}

Engine::Engine() { reset(); }

void Engine::reset() {
    records_.reset();
    walk_.reset();
    placed_ = sideKnown_ = listed_ = searched_ = false;
    previewed_ = NoMove;
}

void Engine::positionPlaced(bool sideKnown) {
    placed_ = true;
    sideKnown_ = sideKnown;
    listed_ = searched_ = false;
    previewed_ = NoMove;
}

bool Engine::inRootList(MoveIndex index) const {
    return listed_ && index >= rootBegin() && index < rootEnd();
}

SearchResult Engine::rootResult() const {
    const SearchNode& root = records_.search.rootNode();
    return {root.bestMove, root.bestScore, root.legalCount, false, false};
}

// Every root Move keyed by its value for the side to move, the root's count of Moves to try
// restored: the order of a search again over the same list.
void Engine::rekeyRoot() {
    Search& search = records_.search;
    SearchNode& root = search.rootNode();
    // A selection counts movesLeft down, so it is refilled before the list is gone through again.
    root.movesLeft = static_cast<int16_t>(root.moveCount);
    // searchValue counts for the opponent: -120 gives key 120, which is tried before a value of 30
    // with key -30.
    for (Move& m : search.listOf(root)) m.orderKey = wrap16(-m.searchValue);
}

void Engine::installProgressHooks(ProgressHooks hooks) { records_.hooks = hooks; }

void Engine::requestStop() { records_.stopRequest.store(true, std::memory_order_relaxed); }

void Engine::clearStop() { records_.stopRequest.store(false, std::memory_order_relaxed); }

uint8_t Engine::searchLevel() const { return records_.search.searchLevel; }

void Engine::setSearchLevel(uint8_t level) { records_.search.searchLevel = level; }

int16_t Engine::drawScore() const { return records_.search.drawScore; }

bool Engine::beginGame() {
    if (!placed_ || previewed_ != NoMove) return false;
    // Setting sideKnown_ here is what opens listing, searching and playing for a position placed
    // without a side.
    positionPlaced(true);
    records_.position.gameSideToMove = BlackToMove;
    records_.position.sideToMove = BlackToMove;
    records_.search.drawScore = 0;
    return true;
}

SideCode Engine::gameSideToMove() const { return records_.position.gameSideToMove; }

CastlingRights Engine::gameCastlingRights(unsigned index) const {
    return records_.position.gameCastlingRights[index];
}

uint8_t Engine::gameEpSquare() const { return records_.position.epSquare; }

PieceId Engine::pieceAt(Square square) const {
    return records_.position.board.squares[square & SquareMask];
}

uint8_t Engine::pieceType(PieceId piece) const { return records_.position.entryOf(piece).type; }

void Engine::takeSnapshot(EngineSnapshot& snapshot) {
    pairFields(records_, snapshot, [](auto& kept, const auto& engine) {
        kept = static_cast<std::remove_reference_t<decltype(kept)>>(engine);
    });
}

void Engine::restoreSnapshot(const EngineSnapshot& snapshot) {
    pairFields(records_, snapshot, [](const auto& kept, auto& engine) {
        engine = static_cast<std::remove_reference_t<decltype(engine)>>(kept);
    });
    // The snapshot carries no en-passant square, so the previous position's would otherwise stay
    // in force.
    records_.position.epSquare = NoEpSquare;
    positionPlaced(true);
}

bool Engine::listMoves() {
    if (!sideKnown_ || previewed_ != NoMove) return false;
    runEngine(records_, TwoPly | Silent);
    listed_ = searched_ = true;
    return true;
}

bool Engine::passTurn() {
    if (!sideKnown_ || previewed_ != NoMove) return false;
    // Byte 0 belongs to the side to move, so the bytes change places with the turn, and both
    // before the listing, which is made for the new side.
    std::swap(records_.position.gameCastlingRights[0], records_.position.gameCastlingRights[1]);
    records_.position.gameSideToMove = otherSide(records_.position.gameSideToMove);
    return listMoves();
}

SearchResult Engine::searchAtLevel(uint8_t level, bool silent) {
    if (!sideKnown_ || previewed_ != NoMove) return refusal();
    // The level holds for this search alone; searchAgain still runs at the set one.
    const uint8_t kept = records_.search.searchLevel;
    records_.search.searchLevel = level;
    runEngine(records_, silent ? Silent : 0);
    records_.search.searchLevel = kept;
    listed_ = searched_ = true;
    if (!records_.search.stopped) return rootResult();
    listMoves();  // the stopped search's values are partial: the listing's stand instead
    SearchResult result = rootResult();
    result.stopped = true;
    return result;
}

SearchResult Engine::searchAgain(bool twoPly) {
    // searched_ is tested rather than listed_ because the keys come from the last run's values,
    // which a perft list lacks.
    if (!searched_ || previewed_ != NoMove) return refusal();
    rekeyRoot();
    runEngine(records_, KeepLists | Silent | (twoPly ? TwoPly : 0));
    return rootResult();
}

SearchResult Engine::lastSearchResult() const { return rootResult(); }

bool Engine::sideToMoveInCheck() { return runEngine(records_, CheckTest | Silent); }

bool Engine::sideNotToMoveInCheck() const {
    // The king's id serves twice: it finds the king's square and tells isAttacked which side
    // defends.
    const PieceId king = kingOf(otherSide(records_.position.gameSideToMove));
    return isAttacked(records_.position, records_.position.entryOf(king).square, king);
}

uint64_t Engine::generatedCount() const { return records_.search.generatedCount; }

void Engine::setMadeLimit(uint64_t count) { records_.search.madeLimit = count; }

uint64_t Engine::madeCount() const { return records_.search.madeCount; }

RootProgress Engine::rootProgress() const {
    const SearchNode& root = records_.search.rootNode();
    // movesLeft falls as root Moves are taken: of 20 with 17 left, the number is 3.
    return {root.currentMove, static_cast<uint16_t>(root.moveCount - root.movesLeft)};
}

bool Engine::wasSearchedInFull(MoveIndex index) const {
    const int offset = index - rootBegin();
    return offset >= 0 && offset < MaxMovesPerList && records_.search.searchedAtRoot[offset];
}

PrincipalLine Engine::principalLine() const {
    // The span views the engine's own line and copies nothing, so read it before another search or
    // a reset changes it.
    return {{records_.search.rootLine, records_.search.rootLineLength},
            records_.search.rootLineScore};
}

SearchFigures Engine::searchFigures() const {
    return {records_.search.generatedTotal, records_.search.triedTotal, records_.search.margin};
}

MoveIndex Engine::rootBegin() const { return records_.search.nodes.parentRecord().listEnd; }

MoveIndex Engine::rootEnd() const {
    // Without a list the range is empty; max keeps it from running backwards when the root's
    // listEnd lies below its beginning.
    return listed_ ? std::max(rootBegin(), records_.search.rootNode().listEnd) : rootBegin();
}

Move Engine::rootMove(MoveIndex index) const {
    return inRootList(index) ? records_.search.moveAt(index) : Move{};
}

bool Engine::isLegalRootMove(MoveIndex index) const {
    return inRootList(index) && !isIllegalAtRoot(records_.search, index);
}

MoveIndex Engine::findRootMove(const Move& record) const {
    for (MoveIndex i = rootBegin(); i < rootEnd(); ++i)
        if (playsAlike(records_.search.moveAt(i), record)) return i;
    return NoMove;
}

void Engine::orderRootMoves(RootOrder& order) {
    order.count = 0;
    if (!searched_ || previewed_ != NoMove) return;
    // The selection of a search over these keys, those taken set to -32768 below every other.
    rekeyRoot();
    SearchNode& root = records_.search.rootNode();
    // Key -32768 marks a Move as taken. A searchValue of -32768 negates to 32768 and wraps to that
    // same key, so such a Move is raised to -32767 before the selection starts.
    for (Move& m : records_.search.listOf(root))
        if (m.orderKey == -32768) m.orderKey = -32767;
    for (MoveIndex index = selectBest(records_.search, root); index != NoMove;
         index = selectBest(records_.search, root)) {
        records_.search.moveAt(index).orderKey = -32768;
        if (!isIllegalAtRoot(records_.search, index)) order.indices[order.count++] = index;
    }
}

bool Engine::playGameMove(Move& move) {
    if (!sideKnown_ || previewed_ != NoMove) return false;
    listed_ = searched_ = false;
    // drawScore changes sides with each move: 30 before a move scoring 12 ends as -30 - 12 = -42,
    // and taking it back gives -(-42 + 12) = 30.
    records_.search.drawScore = wrap16(-records_.search.drawScore);
    runEngine(records_, PlayMove | Silent, &move);
    // The square in force goes into the record before the root node's replaces it;
    // takeBackGameMove restores it from there.
    move.prevEpSquare = records_.position.epSquare;
    records_.position.epSquare = records_.search.rootNode().epSquare;
    records_.search.drawScore = wrap16(records_.search.drawScore - move.score);
    records_.position.gameCastlingRights[0] = records_.search.rootNode().castlingRights;
    return true;
}

bool Engine::takeBackGameMove(const Move& record) {
    if (!sideKnown_ || previewed_ != NoMove) return false;
    listed_ = searched_ = false;
    // The mover's side; normally the side not to move, unless the turn passed after a mate or
    // stalemate announcement.
    const SideCode mover = sideOf(record.mover);
    // The mover's byte is 1 once passTurn has followed the move, and 0 when the turn stands with
    // the mover.
    const unsigned moverByte = records_.position.gameSideToMove == mover ? 0 : 1;
    // A set bit is a lost right, so taking back clears the bits the move had set: byte 5 with mask
    // 4 gives 1. Both bytes are read before either is written, as they may change places.
    const CastlingRights moverRights =
        records_.position.gameCastlingRights[moverByte] & ~record.rightsMask & 0xFF;
    const CastlingRights otherRights = records_.position.gameCastlingRights[1 - moverByte];
    Move copy = record;  // unmake writes the orderKey
    unmakeMove(records_.position, records_.search.rootNode(), copy);
    records_.position.epSquare = record.prevEpSquare;
    // Playing the move did drawScore = -(before) - score.
    records_.search.drawScore = wrap16(-wrap16(records_.search.drawScore + record.score));
    records_.position.gameSideToMove = otherSide(mover);
    records_.position.gameCastlingRights[0] = otherRights;
    records_.position.gameCastlingRights[1] = moverRights;
    return true;
}

bool Engine::previewRootMove(MoveIndex index) {
    if (previewed_ != NoMove || !inRootList(index)) return false;
    // Legality is not asked, so an illegal Move can be shown too. Until endPreview the board is
    // not the game's position, which is why listing, searching and playing refuse.
    makeMove(records_.position, records_.search.rootNode(), records_.search.moveAt(index));
    previewed_ = index;
    return true;
}

bool Engine::endPreview(MoveIndex index) {
    if (previewed_ == NoMove || index != previewed_) return false;
    unmakeMove(records_.position, records_.search.rootNode(), records_.search.moveAt(index));
    previewed_ = NoMove;
    return true;
}

// Perft lists the root itself: its Moves can be read, but it holds no search values.
uint64_t Engine::perft(int depth) {
    if (previewed_ != NoMove) return 0;
    listed_ = true;
    searched_ = false;
    // The qualifier reaches the free function; a plain perft would name this member.
    return tavlo::perft(records_, depth);
}

bool Engine::perftRoot() {
    if (previewed_ != NoMove) return false;
    listed_ = true;
    searched_ = false;
    return tavlo::perftRoot(records_);
}

int64_t Engine::perftMove(MoveIndex index, int depth) {
    // No flag is checked here, so perftRoot must have listed the present position first.
    return tavlo::perftMove(records_, index, depth);
}

}  // namespace tavlo
