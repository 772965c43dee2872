#include "game/commands.h"

#include <cstring>

#include "engine/engine.h"
#include "game/board_picture.h"
#include "game/game.h"
#include "game/presenting.h"
#include "game/record_file.h"
#include "game/saved_game.h"
#include "platform/platform.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/draw.h"

namespace tavlo {

namespace {

// The "X" listing's own search is a shallow one.
constexpr uint8_t ListingLevel = 2;

void redrawBoard() {
    platform::hidePointer();
    showBoard();
    platform::showPointer();
}

// The move numbers go on from the loaded game: one pair for every White move, and one more when
// Black made the first move. With Black to move, the move line and the record file begin that
// pair, so that Black's move lands beside its number.
void continueMoveNumbers() {
    const GameHistory& h = game.history;
    uint16_t number = 0;
    for (uint16_t i = 0; i < h.historyPos; ++i)
        if (sideOf(h.records[i].mover) == WhiteToMove) ++number;
    const SideCode firstMover =
        h.historyPos > 0 ? sideOf(h.records[0].mover) : game.engine.gameSideToMove();
    if (firstMover == BlackToMove) ++number;
    game.play.moveNumber = number;
    if (game.engine.gameSideToMove() == BlackToMove) {
        beginMovePair(number);
        recordPairStart();
    }
}

// The game after a load, or as it was after a refused one (en-passant square included).
void showLoadedGame(bool loaded) {
    if (loaded) continueMoveNumbers();
    game.engine.listMoves();
    game.play.playFlags = EngineHold;
    platform::hidePointer();
    showBoard();
}

PlayStep loadCommand() {
    showLoadedGame(loadGame());
    return PlayStep::Input;
}

void waitForKey() {
    showScreen();
    while (!platform::keyWaiting()) {
    }
}

}  // namespace

void resumeGame(const char* fileName) { showLoadedGame(loadSavedGameFile(fileName)); }

PlayStep takeBack() {
    GameHistory& h = game.history;
    if (h.historyPos == 0) {
        showScreen();
        errorSound();
        return PlayStep::Input;
    }
    const Move& r = h.records[--h.historyPos];
    game.engine.takeBackGameMove(r);
    if (sideOf(r.mover) == WhiteToMove) --game.play.moveNumber;
    game.play.playFlags = EngineHold;
    return PlayStep::NextTurn;
}

PlayStep replayMove() {
    GameHistory& h = game.history;
    // The record must be a legal Move of the position (after a load the en-passant square that
    // an en-passant capture needs is gone).
    const MoveIndex index =
        h.historyPos < h.historyEnd ? game.engine.findRootMove(h.records[h.historyPos]) : NoMove;
    if (index == NoMove || !game.engine.isLegalRootMove(index)) {
        showScreen();
        errorSound();
        return PlayStep::Input;
    }
    game.play.playFlags = 0;
    game.play.playMove = h.records[h.historyPos];
    return PlayStep::Play;
}

PlayStep listRootMoves() {
    RootOrder listingOrder;  // the root Moves in the listing's order
    showScreen();
    tickSound();
    game.engine.searchAtLevel(ListingLevel);

    // The listing writes into the move line and shows moves; the game's line comes back after.
    const MoveLine line = game.moveLine;
    const uint16_t moveNumber = game.play.moveNumber;
    for (int pass = 0; pass < 2; ++pass) {
        const SearchResult result = game.engine.searchAgain();
        if (result.bestMove != NoMove) showMoveLine(game.engine.rootMove(result.bestMove));
        showScreen();
        tickSound();
    }
    errorSound();  // the listing begins

    // The legal root Moves, best first by the last search's values.
    game.engine.orderRootMoves(listingOrder);
    const uint16_t offset =
        game.engine.gameSideToMove() == WhiteToMove ? MoveLineWhiteOffset : MoveLineBlackOffset;
    for (uint16_t i = 0; i < listingOrder.count; ++i) {
        const MoveIndex index = listingOrder.indices[i];
        game.engine.previewRootMove(index);
        formatDigits(game.moveLine.text + MoveLineNumberOffset,
                     static_cast<uint16_t>(listingOrder.count - i), 3);
        std::memcpy(game.moveLine.text + offset, moveText(game.engine.rootMove(index)).text,
                    sizeof(MoveText));
        drawMoveLine();
        redrawBoard();
        waitForKey();
        game.engine.endPreview(index);
        redrawBoard();
        showScreen();
        clickSound();
        if (platform::readKey() == KeyEscape) break;
    }
    showScreen();
    tickSound();

    // The listing's line stays on the screen; the game's line comes back with the next move.
    game.moveLine = line;
    game.play.moveNumber = moveNumber;
    // The root list as the user's clicks expect it: the two-ply listing of the side to move.
    game.engine.listMoves();
    return PlayStep::Input;
}

PlayStep handleKey(uint16_t code) {
    switch (code) {
        case KeyEscape: return PlayStep::Quit;
        case 'R': return PlayStep::Restart;
        case 'M':
            pressButton(muoviButton());
            showScreen();
            clickSound();
            releaseButton(muoviButton());
            game.play.playFlags = 0;
            return PlayStep::EngineMove;
        case 'G': game.play.playFlags ^= AutoPlay; return PlayStep::EngineMove;
        case KeyEnter: game.play.playFlags = EngineHold; return PlayStep::EngineMove;
        case 'X': return listRootMoves();
        case 'I':
            setBoardFlipped(boardFlipped() ^ 1);
            redrawBoard();
            return PlayStep::Input;
        case '<': return takeBack();
        case '>': return replayMove();
        case 'S': saveGame(); return PlayStep::Input;
        case 'C': return loadCommand();
        case 'U': game.flags.secondFlagByte ^= 0x07; return PlayStep::Input;
        case 'D': game.flags.firstFlagByte ^= 0x80; return PlayStep::Input;
        case '+':
            if (game.engine.searchLevel() + 1 <= MaxSearchLevel)
                game.engine.setSearchLevel(game.engine.searchLevel() + 1);
            return PlayStep::Input;
        case '-':
            if (game.engine.searchLevel() - 1 >= MinSearchLevel)
                game.engine.setSearchLevel(game.engine.searchLevel() - 1);
            return PlayStep::Input;
        default:  // lower-case letters, keys without a character code, anything else
            showScreen();
            errorSound();
            return PlayStep::Input;
    }
}

}  // namespace tavlo
