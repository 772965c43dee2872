#include "game/commands.h"

#include <cstring>

#include "engine/game_move.h"
#include "engine/make_move.h"
#include "engine/search.h"
#include "engine/wrap16.h"
#include "game/command_flags.h"
#include "game/game_history.h"
#include "game/notation.h"
#include "game/record_file.h"
#include "game/saved_game.h"
#include "platform/platform.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/mouse.h"

namespace tavlo {

CommandFlags commandFlags;

namespace {

void redrawBoard() {
    hidePointer();
    drawBoard();
    showPointer();
}

SideCode moverSide(const Move& move) { return colourOf(move.mover) == 0 ? WhiteToMove : BlackToMove; }

// The move numbers go on from the loaded game: one pair for every White move, and one more when
// Black made the first move. With Black to move, the move line and the record file begin that
// pair, so that Black's move lands beside its number.
void continueMoveNumbers() {
    const GameHistory& h = gameHistory;
    uint16_t number = 0;
    for (uint16_t i = 0; i < h.historyPos; ++i)
        if (moverSide(h.records[i]) == WhiteToMove) ++number;
    const SideCode firstMover = h.historyPos > 0 ? moverSide(h.records[0]) : position.gameSideToMove;
    if (firstMover == BlackToMove) ++number;
    playState.moveNumber = number;
    if (position.gameSideToMove == BlackToMove) {
        beginMovePair(number);
        recordPairStart();
    }
}

PlayStep loadCommand() {
    // A refused file leaves the game as it was, en-passant square included.
    if (loadGame()) {
        gameEpSquare() = NoEpSquare;
        continueMoveNumbers();
    }
    runEngine(TwoPly | Silent);
    playState.playFlags = EngineHold;
    hidePointer();
    drawBoard();
    return PlayStep::Input;
}

void waitForKey() {
    while (!platform::keyWaiting()) {
    }
}

// Every root Move gets the order key of its value for the side to move; those already shown
// (or skipped) hold -32768, below every other.
void rekeyRoot() {
    SearchNode& root = rootNode();
    root.movesLeft = static_cast<int16_t>(root.moveCount);
    for (Move& m : listOf(root)) {
        const int16_t key = wrap16(-m.searchValue);
        m.orderKey = key == -32768 ? -32767 : key;
    }
}

}  // namespace

PlayStep takeBack() {
    GameHistory& h = gameHistory;
    if (h.historyPos == 0) {
        errorSound();
        return PlayStep::Input;
    }
    Move& r = h.records[--h.historyPos];
    // The mover's side; normally the side not to move, unless the turn passed after a mate or
    // stalemate announcement.
    const SideCode mover = moverSide(r);
    const unsigned moverByte = position.gameSideToMove == mover ? 0 : 1;
    // The rights the move took from its side come back with it.
    const CastlingRights moverRights = position.gameCastlingRights[moverByte] & ~r.rightsMask & 0xFF;
    const CastlingRights otherRights = position.gameCastlingRights[1 - moverByte];
    unmakeMove(rootNode(), r);
    if (mover == WhiteToMove) --playState.moveNumber;
    gameEpSquare() = r.prevEpSquare;
    // Playing the move did drawScore = -(before) - score.
    search.drawScore = wrap16(-wrap16(search.drawScore + r.score));
    // As the turn stands before NextTurn hands it to the mover.
    position.gameSideToMove = otherSide(mover);
    position.gameCastlingRights[0] = otherRights;
    position.gameCastlingRights[1] = moverRights;
    playState.playFlags = EngineHold;
    return PlayStep::NextTurn;
}

PlayStep replayMove() {
    GameHistory& h = gameHistory;
    // The record must be a legal Move of the position (after a load the en-passant square that
    // an en-passant capture needs is gone).
    const MoveIndex index = h.historyPos < h.historyEnd ? findRootMove(h.records[h.historyPos]) : NoMove;
    if (index == NoMove || isIllegalAtRoot(index)) {
        errorSound();
        return PlayStep::Input;
    }
    playState.playFlags = 0;
    playState.playMove = &h.records[h.historyPos];
    return PlayStep::Play;
}

PlayStep listRootMoves() {
    tickSound();
    const uint8_t level = search.searchLevel;
    search.searchLevel = 2;
    runEngine(0x00);
    search.searchLevel = level;

    // The listing writes into the move line and shows moves; the game's line comes back after.
    const MoveLine line = moveLine;
    const uint16_t moveNumber = playState.moveNumber;
    SearchNode& root = rootNode();
    for (int pass = 0; pass < 2; ++pass) {
        root.movesLeft = static_cast<int16_t>(root.moveCount);
        for (Move& m : listOf(root)) m.orderKey = wrap16(-m.searchValue);
        runEngine(KeepLists | Silent);
        if (root.bestMove != NoMove) showMoveLine(moveAt(root.bestMove));
        tickSound();
    }
    errorSound();  // the listing begins

    // The legal root Moves, best first by the last search's values.
    rekeyRoot();
    uint16_t remaining = 0;
    for (MoveIndex i = search.nodes.parentRecord().listEnd; i < root.listEnd; ++i)
        if (!isIllegalAtRoot(i)) ++remaining;
    const uint16_t offset = position.sideToMove == WhiteToMove ? MoveLineWhiteOffset : MoveLineBlackOffset;
    for (;;) {
        const MoveIndex index = selectBest(root);
        if (index == NoMove) break;
        Move& m = moveAt(index);
        if (isIllegalAtRoot(index)) {
            m.orderKey = -32768;
            continue;
        }
        makeMove(root, m);
        formatDigits(moveLine.text + MoveLineNumberOffset, remaining, 3);
        std::memcpy(moveLine.text + offset, moveText(m).text, sizeof(MoveText));
        drawMoveLine();
        redrawBoard();
        waitForKey();
        unmakeMove(root, m);
        redrawBoard();
        clickSound();
        --remaining;
        if (platform::readKey() == KeyEscape) break;
    }
    tickSound();

    // The listing's line stays on the screen; the game's line comes back with the next move.
    moveLine = line;
    playState.moveNumber = moveNumber;
    // The root list as the user's clicks expect it: the two-ply listing of the side to move.
    runEngine(TwoPly | Silent);
    return PlayStep::Input;
}

PlayStep handleKey(uint16_t code) {
    switch (code) {
        case KeyEscape:
            return PlayStep::Quit;
        case 'R':
            return PlayStep::Restart;
        case 'M':
            pressButton(muoviButton());
            releaseButton(muoviButton());
            playState.playFlags = 0;
            return PlayStep::EngineMove;
        case 'G':
            playState.playFlags ^= AutoPlay;
            return PlayStep::EngineMove;
        case KeyEnter:
            playState.playFlags = EngineHold;
            return PlayStep::EngineMove;
        case 'X':
            return listRootMoves();
        case 'I':
            boardView.boardFlipped ^= 1;
            redrawBoard();
            return PlayStep::Input;
        case '<':
            return takeBack();
        case '>':
            return replayMove();
        case 'S':
            saveGame();
            return PlayStep::Input;
        case 'C':
            return loadCommand();
        case 'U':
            commandFlags.secondFlagByte ^= 0x07;
            return PlayStep::Input;
        case 'D':
            commandFlags.firstFlagByte ^= 0x80;
            return PlayStep::Input;
        case '+':
            if (search.searchLevel + 1 <= MaxSearchLevel) ++search.searchLevel;
            return PlayStep::Input;
        case '-':
            if (search.searchLevel - 1 >= MinSearchLevel) --search.searchLevel;
            return PlayStep::Input;
        default:  // lower-case letters, keys without a character code, anything else
            errorSound();
            return PlayStep::Input;
    }
}

}  // namespace tavlo
