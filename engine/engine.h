// The engine's door: everything the game and the tools ask of the engine. The engine keeps its
// position, search variables, node stack and move arena to itself; callers name positions by
// FEN or by a snapshot, see the root Moves through a read-only view, and play game moves
// through the operations below.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/engine_records.h"
#include "engine/engine_values.h"
#include "engine/move.h"
#include "engine/position.h"

namespace tavlo {

// --- What the door hands out -------------------------------------------------------------

// What a saved game keeps of the engine: the position with its sides' bytes, and the values
// the saved-game image stores beside it (movesAdded, limitLevel, mateCounter and searchLevel
// are search variables, which a search sets again before it reads them; they stay here only
// because the image's layout has a place for each and a loaded game writes them back).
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

struct SearchResult {
    MoveIndex bestMove;  // NoMove when there is none
    int16_t bestScore;
    uint16_t legalCount;
    bool stopped;  // the search was stopped (see requestStop) and this is the two-ply listing
    bool refused;  // the call came out of order (see Engine) and nothing was searched
};

// The figures of the last search.
struct SearchFigures {
    uint32_t generatedTotal;
    uint32_t triedTotal;
    int16_t margin;
};

// The legal root Moves in the order of the last search's values (orderRootMoves).
struct RootOrder {
    MoveIndex indices[MaxMovesPerList];
    uint16_t count;
};

// The root Move a full search is trying now, and how many root Moves it has taken so far,
// this one included (rootProgress).
struct RootProgress {
    MoveIndex move;
    uint16_t number;
};

// The best line of the last full search and the root's best value (principalLine).
struct PrincipalLine {
    std::span<const Move> moves;
    int16_t score;
};

// --- The engine as a whole -----------------------------------------------------------------

// One engine: its own position, search records, hooks and stop request, and the scratch its
// checks need. Nothing of it is shared with another Engine, so two may search at once on two
// threads. It is large (its move arena): the game and the tools keep one for the program's
// life, and nothing is allocated while it runs.
//
// The engine keeps its calls in order itself. A game is played on a position whose side to
// move is known: one set up from a FEN or a snapshot, or the initial position once beginGame
// has set its side; until then listing, searching, passing the turn and playing are refused.
// The root list belongs to the position it was listed for: playing or taking back a move, or
// setting up a position, ends it, and a handle (MoveIndex) into an ended list, or outside the
// list, is refused: it names no Move (an all-zero one), no legal one, nothing to show. Only a
// list that a listing or a search made can be searched again or ordered by its values.
class Engine {
  public:
    // Every record as the program starts.
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Every record as the program starts: no position, level 4, drawScore 0, no hooks, no
    // stop request, no made limit.
    void reset();
    uint8_t searchLevel() const;
    // `level` must lie within MinSearchLevel and MaxSearchLevel.
    void setSearchLevel(uint8_t level);
    int16_t drawScore() const;
    void installProgressHooks(ProgressHooks hooks);

    // --- The position --------------------------------------------------------------------------

    // Empty board, the initial piece list filled onto it, both castling bytes 0, no en-passant
    // square. The side to move is set by beginGame or passTurn.
    void setUpInitialPosition();
    // A game about to start: Black to move, so that the first passTurn hands the move to White;
    // drawScore 0. False, with nothing done, when no position stands.
    bool beginGame();
    // Six-field or four-field FEN, or "startpos", turned into the engine's slots by one fixed rule.
    // On success the position is set up with drawScore 0 and the root Moves are not yet listed; on
    // failure nothing changes and `error` says why.
    bool setUpFromFen(const std::string& fen, std::string& error);

    // The game's position as a six-field FEN: the placement, the game's side to move, each castling
    // right that its side's byte keeps while the king (an UncastledKing) and that corner's rook (a
    // KingSideRook or QueenSideRook) stand at home, the game's en-passant square, and the move
    // counters 0 and 1, which the engine does not keep.
    std::string positionFen() const;

    SideCode gameSideToMove() const;
    // The castling byte of the side to move (0) or of the other side (1).
    CastlingRights gameCastlingRights(unsigned index) const;
    // The game's en-passant square: the square a pawn has just passed, 0 or NoEpSquare for none.
    uint8_t gameEpSquare() const;
    // The board byte of a square: 0 or the PieceId standing there.
    PieceId pieceAt(Square square) const;
    // The type a piece has now (a promoted pawn its new type, a castled king CastledKing).
    uint8_t pieceType(PieceId piece) const;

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
    // codes must be side codes. The walk works on the engine's own scratch copy: the position,
    // the root Moves and every figure stay as they were.
    bool isPlayableGame(const EngineSnapshot& snapshot, std::span<const Move> history,
                        unsigned historyPos);

    // --- Root Moves ----------------------------------------------------------------------------

    // The two-ply listing of the side to move: every pseudo-legal Move in generation order, each
    // marked legal or not (illegal when the reply could capture the king).
    // False, with nothing done, when the side to move is not known.
    bool listMoves();
    // Hands the turn to the other side: the castling bytes change places, the side switches and
    // its Moves are listed. False, with nothing done, when the side to move is not known.
    bool passTurn();

    // A full search of the side to move at `level`, with the progress display unless `silent`.
    SearchResult searchAtLevel(uint8_t level, bool silent = false);
    // Searches again over the root list the last search left, each Move first keyed by its value
    // from that search (so the best is tried first), at the set level (two plies deep when
    // `twoPly`) and silently. Refused when no listing or search of the present position made
    // the root list.
    SearchResult searchAgain(bool twoPly = false);
    // The root's best Move, best value and count of legal Moves as the last search or listing left
    // them.
    SearchResult lastSearchResult() const;
    // Whether the king of the side to move stands attacked.
    bool sideToMoveInCheck();
    // Whether the king of the side not to move stands attacked: the turn has passed after a mate,
    // so the side to move could take the king and the root list holds no Moves.
    bool sideNotToMoveInCheck() const;

    // The figures of the last search.
    SearchFigures searchFigures() const;

    // The root list, read-only: indices from rootBegin() to rootEnd() - 1, in list order (none
    // while no list of the present position stands). A root Move is handed out as a copy.
    MoveIndex rootBegin() const;
    MoveIndex rootEnd() const;
    Move rootMove(MoveIndex index) const;
    bool isLegalRootMove(MoveIndex index) const;
    // The root Move that plays like `record` (a history record), NoMove when none does.
    MoveIndex findRootMove(const Move& record) const;
    // The legal root Moves in the order of the last search's values, the best first (the later
    // Move on equal values). None when no listing or search made the list.
    void orderRootMoves(RootOrder& order);

    // --- Game moves ----------------------------------------------------------------------------

    // Plays a Move of the root list (a copy of it) or a history record for the side to move: the
    // Move is made, its prevEpSquare set to the game's en-passant square, and the game's
    // en-passant square, drawScore and the mover's castling byte follow it. The root list ends
    // (pass the turn to list the next). False, with nothing done, when the side to move is not
    // known.
    bool playGameMove(Move& move);
    // Takes back the game move `record` (the last one played, by either side): the position, the
    // en-passant square it found, drawScore and the castling right it took come back, and the
    // turn stands as it was before the move, so that passTurn hands it to the mover again. The
    // root list ends. False, with nothing done, when the side to move is not known.
    bool takeBackGameMove(const Move& record);
    // Shows a root Move on the board and takes it back again, for the listing of the root Moves:
    // one at a time, each shown Move taken back before the next is shown or the list is used
    // otherwise. False, with nothing done, for a Move outside the list, a second preview, or an
    // end of a Move not shown.
    bool previewRootMove(MoveIndex index);
    bool endPreview(MoveIndex index);

    // --- Stopping a search ---------------------------------------------------------------------

    // A full search (searchAtLevel) reads the stop request at least every 65 536 generated Moves,
    // and stops as well when madeCount has reached the limit set. Finding either, it takes back
    // every Move it has made, lists the root Moves again as listMoves does and answers stopped.
    // Safe from any thread; the game never asks for a stop.
    void requestStop();
    void clearStop();
    // The count at which full searches stop, until set again; reset lifts it.
    void setMadeLimit(uint64_t count);
    // Moves generated since the engine was reset, in 64 bits: generatedTotal counts one search and
    // wraps at 2^32.
    uint64_t generatedCount() const;
    // Moves made by full searches since the engine was reset: the positions they searched. The
    // listings (listMoves, searchAgain) count none.
    uint64_t madeCount() const;

    // --- What a full search found --------------------------------------------------------------

    // The root Move a full search is trying now, and how many root Moves it has taken so far, this
    // one included; for the progress hook to read.
    RootProgress rootProgress() const;

    // The best line of the last full search, from the root's best Move on, as far as the search
    // made its Moves (a Move judged by its score alone ends it), with the root's best value. A
    // stopped search leaves the line of the best root Move it had searched in full, or none; that
    // Move may be one that is not legal (check it with findRootMove and isLegalRootMove).
    PrincipalLine principalLine() const;
    // Whether the last full search, stopped, had searched root Move `index` in full (the root list
    // is listed again in the same order after a stop).
    bool wasSearchedInFull(MoveIndex index) const;

    // --- Perft -------------------------------------------------------------------------------

    // The number of legal move sequences of `depth` Moves (1 to MaxPerftDepth) from the game
    // position; 0 for an illegal position.
    uint64_t perft(int depth);
    // Lists the root Moves from the game position for perftMove; false when the side to move
    // could capture a king.
    bool perftRoot();
    // After perftRoot: the sequences of `depth` Moves that begin with root Move `index`, or -1
    // when that Move is illegal.
    int64_t perftMove(MoveIndex index, int depth);

  private:
    EngineRecords records_;
    // The saved-game check's own position and lists: the game's stay as they are.
    EngineRecords walk_;
    // What the position and the root list stand for, so that calls out of order are refused.
    bool placed_ = false;           // a position stands on the board
    bool sideKnown_ = false;        // ... and its side to move is set
    bool listed_ = false;           // the root list is the present position's
    bool searched_ = false;         // ... and a listing or a search made it
    MoveIndex previewed_ = NoMove;  // the root Move the listing shows on the board

    bool inRootList(MoveIndex index) const;
    // A new position stands: no root list of it yet.
    void positionPlaced(bool sideKnown);

    SearchResult rootResult() const;
    void rekeyRoot();

    // The engine's records, for engine/'s own tests and benchmarks, which check the figures.
    friend EngineRecords& engineRecords(Engine& engine) { return engine.records_; }
};

}  // namespace tavlo
