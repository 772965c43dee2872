// The engine's door: everything the game and the tools ask of the engine. The engine keeps its
// position, search variables, node stack and move arena to itself; callers name positions by
// FEN or by a snapshot, see the root Moves through a read-only view, and play game moves
// through the operations below.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/move.h"
#include "engine/position.h"

namespace tavlo {

// --- Levels and values ---------------------------------------------------------------------

constexpr uint8_t MinSearchLevel = 2;
constexpr uint8_t MaxSearchLevel = 12;
constexpr uint8_t InitialSearchLevel = 4;

// A best value at or beyond this (or at or below its negation, down to -32767) shows a forced
// mate: 32766 - n for a mate given at level n, its negation for a mate suffered.
constexpr int16_t MateThreshold = 32754;
// The moves the mating side still needs after the Move valued `score`: 0 or less when that
// Move mates. `mate` is false when the value shows no forced mate.
struct MateDistance {
    bool mate;
    int moves;
};
constexpr MateDistance mateDistance(int16_t score) {
    const bool mate = score >= MateThreshold || (score >= -32767 && score <= -MateThreshold);
    const int distance = 32768 - (score < 0 ? -score : score);
    return {mate, distance / 2 - 1};
}

// The engine's inner entry takes its work as a mode byte of these flags; the engine's command
// line names its searches by them.
enum EngineMode : uint8_t {
    CheckTest = 0x80,  // is the king of sideToMove attacked?
    PlayMove = 0x40,   // make the given Move at the root
    KeepLists = 0x20,  // search again over the root list left by the previous call
    TwoPly = 0x10,     // search to depth 2 instead of searchLevel
    Silent = 0x01,     // no progress display
};

// --- The engine as a whole -----------------------------------------------------------------

// Every record as the program starts: no position, level 4, drawScore 0.
void resetEngine();
uint8_t searchLevel();
// `level` must lie within MinSearchLevel and MaxSearchLevel.
void setSearchLevel(uint8_t level);
int16_t drawScore();

// The game installs these; the engine calls them and knows nothing of the display.
struct ProgressHooks {
    void (*engineCallStarted)() = nullptr;  // at the start of every engine operation
    void (*progressReached)() = nullptr;  // each time a search's generated total passes 524 288 * k
};
void installProgressHooks(ProgressHooks hooks);

// --- The position --------------------------------------------------------------------------

// Empty board, the initial piece list filled onto it, both castling bytes 0, no en-passant
// square. The side to move is set by beginGame or passTurn.
void setUpInitialPosition();
// A game about to start: Black to move, so that the first passTurn hands the move to White;
// drawScore 0.
void beginGame();
// Six-field or four-field FEN, or "startpos", turned into the engine's slots by one fixed rule.
// On success the position is set up with drawScore 0 and the root Moves are not yet listed; on
// failure nothing changes and `error` says why.
bool setUpFromFen(const std::string& fen, std::string& error);

// The game's position as a six-field FEN: the placement, the game's side to move, each castling
// right that its side's byte keeps while the king (an UncastledKing) and that corner's rook (a
// KingSideRook or QueenSideRook) stand at home, the game's en-passant square, and the move
// counters 0 and 1, which the engine does not keep.
std::string positionFen();

SideCode gameSideToMove();
// The castling byte of the side to move (0) or of the other side (1).
CastlingRights gameCastlingRights(unsigned index);
// The game's en-passant square: the square a pawn has just passed, 0 or NoEpSquare for none.
uint8_t gameEpSquare();
// The board byte of a square: 0 or the PieceId standing there.
PieceId pieceAt(Square square);
// The type a piece has now (a promoted pawn its new type, a castled king CastledKing).
uint8_t pieceType(PieceId piece);

// What a saved game keeps of the engine: the position with its sides' bytes, and the working
// values a search sets again before it reads them.
struct EngineSnapshot {
    Board board;
    PieceList pieceList;
    MobilityWeights mobilityWeights;
    SideCode sideToMove;
    SideCode gameSideToMove;
    CastlingRights gameCastlingRights[2];  // the side to move's byte first
    uint16_t movesAdded;
    int16_t limitLevel;
    int16_t mateCounter;
    int16_t drawScore;
    uint8_t searchLevel;
};
void takeSnapshot(EngineSnapshot& snapshot);
// Puts the snapshot in place, with no en-passant square; the root Moves are not yet listed.
void restoreSnapshot(const EngineSnapshot& snapshot);
// Whether a game (from a saved game) is one the engine can take in: from the snapshot's
// position, walked back through the first `historyPos` records of `history` and forward
// through the rest, every position sound (each slot holding its own kind of piece, pawns off
// the first and last rank, the side not to move not in check), every record a legal Move of its
// position that leads to exactly the next one, and every stored en-passant square one that a
// pawn has just passed. The one unsound position taken is the state a mate leaves once the
// game has handed the turn to the winner: the snapshot's own position, with no record left to
// replay, the mated side (not to move) sound and without a legal Move. The snapshot's side
// codes must be side codes. The engine's position is
// left as it was; its root Moves are not (list them again).
bool isPlayableGame(const EngineSnapshot& snapshot, std::span<const Move> history,
                    unsigned historyPos);

// --- Root Moves ----------------------------------------------------------------------------

// The two-ply listing of the side to move: every pseudo-legal Move in generation order, each
// marked legal or not (illegal when the reply could capture the king).
void listMoves();
// Hands the turn to the other side: the castling bytes change places, the side switches and
// its Moves are listed.
void passTurn();

struct SearchResult {
    MoveIndex bestMove;  // NoMove when there is none
    int16_t bestScore;
    uint16_t legalCount;
    bool stopped;  // the search was stopped (see requestStop) and this is the two-ply listing
};
// A full search of the side to move at `level`, with the progress display unless `silent`.
SearchResult searchAtLevel(uint8_t level, bool silent = false);
// Searches again over the root list the last search left, each Move first keyed by its value
// from that search (so the best is tried first), at the set level (two plies deep when
// `twoPly`) and silently.
SearchResult searchAgain(bool twoPly = false);
// The root's best Move, best value and count of legal Moves as the last search or listing left
// them.
SearchResult lastSearchResult();
// Whether the king of the side to move stands attacked.
bool sideToMoveInCheck();
// Whether the king of the side not to move stands attacked: the turn has passed after a mate,
// so the side to move could take the king and the root list holds no Moves.
bool sideNotToMoveInCheck();

// The figures of the last search.
struct SearchFigures {
    uint32_t generatedTotal;
    uint32_t triedTotal;
    int16_t margin;
};
SearchFigures searchFigures();

// The root list, read-only: indices from rootBegin() to rootEnd() - 1, in list order.
MoveIndex rootBegin();
MoveIndex rootEnd();
const Move& rootMove(MoveIndex index);
bool isLegalRootMove(MoveIndex index);
// The root Move that plays like `record` (a history record), NoMove when none does.
MoveIndex findRootMove(const Move& record);
// The legal root Moves in the order of the last search's values, the best first (the later
// Move on equal values).
struct RootOrder {
    MoveIndex indices[MaxMovesPerList];
    uint16_t count;
};
void orderRootMoves(RootOrder& order);

// --- Game moves ----------------------------------------------------------------------------

// Plays a Move of the root list (a copy of it) or a history record for the side to move: the
// Move is made, its prevEpSquare set to the game's en-passant square, and the game's
// en-passant square, drawScore and the mover's castling byte follow it.
void playGameMove(Move& move);
// Takes back the game move `record` (the last one played, by either side): the position, the
// en-passant square it found, drawScore and the castling right it took come back, and the
// turn stands as it was before the move, so that passTurn hands it to the mover again.
void takeBackGameMove(const Move& record);
// Shows a root Move on the board and takes it back again, for the listing of the root Moves.
void previewRootMove(MoveIndex index);
void endPreview(MoveIndex index);

// --- Stopping a search ---------------------------------------------------------------------

// A full search (searchAtLevel) reads the stop request at least every 65 536 generated Moves,
// and stops as well when madeCount has reached the limit set. Finding either, it takes back
// every Move it has made, lists the root Moves again as listMoves does and answers stopped. Safe
// from any thread; the game never asks for a stop.
void requestStop();
void clearStop();
// The count at which full searches stop, until set again; resetEngine lifts it.
void setMadeLimit(uint64_t count);
// Moves generated since the engine was reset, in 64 bits: generatedTotal counts one search and
// wraps at 2^32.
uint64_t generatedCount();
// Moves made by full searches since the engine was reset: the positions they searched. The
// listings (listMoves, searchAgain) count none.
uint64_t madeCount();

// --- What a full search found --------------------------------------------------------------

// The root Move a full search is trying now, and how many root Moves it has taken so far, this
// one included; for the progress hook to read.
struct RootProgress {
    MoveIndex move;
    uint16_t number;
};
RootProgress rootProgress();

// The best line of the last full search, from the root's best Move on, as far as the search made
// its Moves (a Move judged by its score alone ends it), with the root's best value. A stopped
// search leaves the line of the best root Move it had searched in full, or none; that Move may
// be one that is not legal (check it with findRootMove and isLegalRootMove).
struct PrincipalLine {
    std::span<const Move> moves;
    int16_t score;
};
PrincipalLine principalLine();
// Whether the last full search, stopped, had searched root Move `index` in full (the root list
// is listed again in the same order after a stop).
bool wasSearchedInFull(MoveIndex index);

}  // namespace tavlo
