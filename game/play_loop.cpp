#include "game/play_loop.h"

#include "engine/engine.h"
#include "game/board_picture.h"
#include "game/commands.h"
#include "game/game.h"
#include "game/presenting.h"
#include "game/record_file.h"
#include "platform/platform.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"

namespace tavlo {

namespace {

PlayStep start() {
    showScreen();
    tickSound();
    tickSound();
    game.engine.beginGame();  // the first NextTurn hands the move to White
    resetPlayState();
    game.play.playFlags = EngineHold;
    appendToRecordFile("\r\n", 2);  // every game starts on a new line
    return PlayStep::NextTurn;
}

void showMate() {
    showMessage("Matto !!!!");
    showScreen();
    mateFanfare();
}

// A move that leaves the side to move without a legal Move ends the game at once: its mate
// (unless announced before the move) or stalemate is shown now, whoever made it.
void announceGameOver() {
    const bool played = game.play.movePlayed;
    const bool announced = game.play.mateAnnounced;
    game.play.movePlayed = false;
    game.play.mateAnnounced = false;
    if (!played || game.engine.lastSearchResult().legalCount != 0) return;
    if (!game.engine.sideToMoveInCheck()) {
        showMessage("Stallo !");
    } else if (!announced) {
        showMate();
    }
}

PlayStep nextTurn() {
    platform::hidePointer();
    showBoard();
    showClock();
    platform::showPointer();
    game.engine.passTurn();
    announceGameOver();
    return PlayStep::Turn;
}

PlayStep turn() {
    game.play.selectedPiece = 0;
    platform::showPointer();
    showScreen();
    tickSound();
    if (game.play.fileNumber < AutoPlayFileLimit && !platform::keyWaiting() &&
        (game.play.playFlags & AutoPlay))
        return PlayStep::EngineMove;
    game.play.playFlags ^= TurnParity;
    return game.play.playFlags == 0 ? PlayStep::EngineMove : PlayStep::Input;
}

PlayStep input() {
    drawNumber(LevelX, LevelY, textColours(), LevelBoxPieces, game.engine.searchLevel());
    showScreen();  // the wait for the user's move or command begins
    return PlayStep::Poll;
}

PlayStep refuse() {
    showScreen();
    errorSound();
    return PlayStep::Input;
}

// The user's click on a board square: the first chooses a piece of the side to move that has a
// Move in the root list, the second a destination of that piece. Answers the Move chosen, or
// NoMove when the click only chose a piece or was refused (`refused` says which).
MoveIndex boardClick(Square square, bool& refused) {
    refused = false;
    if (game.play.selectedPiece == 0) {
        const PieceId piece = game.engine.pieceAt(square);
        for (MoveIndex i = game.engine.rootBegin(); piece != 0 && i < game.engine.rootEnd(); ++i) {
            if (game.engine.rootMove(i).mover == piece) {
                game.play.selectedPiece = piece;
                return NoMove;
            }
        }
        refused = true;
        return NoMove;
    }
    for (MoveIndex i = game.engine.rootBegin(); i < game.engine.rootEnd(); ++i) {
        const Move& m = game.engine.rootMove(i);
        if (m.mover != game.play.selectedPiece || toSquare(m) != square) continue;
        // The first such Move decides: a promotion by mouse becomes a queen.
        if (!game.engine.isLegalRootMove(i)) break;
        return i;
    }
    game.play.selectedPiece = 0;
    refused = true;
    return NoMove;
}

void waitForRelease() {
    showScreen();
    while (platform::readReleases() == 0) {
    }
}

PlayStep poll() {
    platform::showPointer();
    const platform::MouseState mouse = platform::readMouse();
    if (mouse.buttons != 0) {
        uint8_t square = 0;
        if (boardSquareAt(mouse.x, mouse.y, square)) {
            showScreen();
            tickSound();
            waitForRelease();  // the click acts on the square where it was pressed
            bool refused = false;
            const MoveIndex chosen = boardClick(square, refused);
            if (refused) return refuse();
            if (chosen == NoMove) return PlayStep::Input;
            game.play.playMove = game.engine.rootMove(chosen);
            return PlayStep::Judge;
        }
        if (Button* button = buttonAt(mouse.x, mouse.y)) {
            pressButton(*button);
            showScreen();
            clickSound();
            waitForRelease();
            releaseButton(*button);
            return handleKey(button->key);
        }
        // A click on nothing does nothing, but it too ends with its release: counted here, or
        // the next click would wait behind it.
        if (mouse.buttons & 1) waitForRelease();
    }
    if (!platform::keyWaiting()) return PlayStep::Poll;
    return handleKey(platform::readKey());
}

PlayStep engineMove() {
    platform::hidePointer();
    showScreen();  // the last drawing stays in view while the engine thinks
    tickSound();
    game.engine.clearStop();
    const SearchResult result = game.engine.searchAtLevel(game.engine.searchLevel());
    showScreen();  // the search's last report, whatever the interval
    // Only a quit stops the search: nothing half-searched is played.
    if (result.stopped) return PlayStep::Quit;
    // An all-zero Move (no mover) when the search found none.
    game.play.playMove = result.bestMove != NoMove ? game.engine.rootMove(result.bestMove) : Move{};
    return PlayStep::Judge;
}

// Announces a forced mate shown by the root's best value: "Matto !!!!" when the Move about to
// be played mates, else "Matto in 2" with the number of moves still needed.
void announceMate(int16_t score) {
    const MateDistance distance = mateDistance(score);
    if (!distance.mate) return;
    if (distance.moves <= 0) {
        showMate();
        game.play.playFlags = 0;
        game.play.mateAnnounced = true;
        return;
    }
    char text[] = "Matto in 2";
    text[9] = static_cast<char>('0' + distance.moves);
    showMessage(text);
}

PlayStep judge() {
    game.history.historyEnd = game.history.historyPos;  // what was taken back is gone
    const SearchResult result = game.engine.lastSearchResult();
    if (result.legalCount == 0 || game.play.playMove.mover == 0) return PlayStep::GameEnd;
    announceMate(result.bestScore);
    return PlayStep::Play;
}

// The engine makes the Move, and the game's en-passant square, drawScore and castling rights
// follow it.
PlayStep play() {
    game.engine.playGameMove(game.play.playMove);
    return PlayStep::Record;
}

PlayStep record() {
    const Move& move = game.play.playMove;
    showMoveLine(move);
    appendHistory(move);
    recordMoveToFile(move);
    game.play.movePlayed = true;
    return PlayStep::NextTurn;
}

// The side to move has no legal Move: checkmate or stalemate, or the turn has passed to the
// side that mated, which could take the king. Nothing is played; the turn passes.
PlayStep gameEnd() {
    if (game.engine.sideToMoveInCheck() || game.engine.sideNotToMoveInCheck()) {
        showMate();
    } else {
        showMessage("Stallo !");
    }
    return PlayStep::NextTurn;
}

}  // namespace

void thinkingProgress() {
    showProgress();
    showThinking();
    const platform::MouseState mouse = platform::peekMouse();
    const Button* button = mouse.buttons != 0 ? buttonAt(mouse.x, mouse.y) : nullptr;
    if (platform::quitRequested() || (button != nullptr && button->key == KeyEscape))
        game.engine.requestStop();
}

void showMessage(const char* text) {
    platform::hidePointer();
    drawStrip(MessageX, MessageY, 8, 0, MessageBoxPieces, SlotTextBox);
    drawText(MessageX, MessageY, textColours(), text);
    platform::showPointer();
}
PlayStep runStep(PlayStep step) {
    switch (step) {
        case PlayStep::Start: return start();
        case PlayStep::NextTurn: return nextTurn();
        case PlayStep::Turn: return turn();
        case PlayStep::Input: return input();
        case PlayStep::Poll: return poll();
        case PlayStep::EngineMove: return engineMove();
        case PlayStep::Judge: return judge();
        case PlayStep::Play: return play();
        case PlayStep::Record: return record();
        case PlayStep::GameEnd: return gameEnd();
        case PlayStep::Quit:
        case PlayStep::Restart: break;
    }
    return step;
}

bool playLoop(const char* keptGame) {
    PlayStep step = PlayStep::Start;
    while (step != PlayStep::Quit && step != PlayStep::Restart) {
        step = runStep(step);
        if (keptGame != nullptr && step == PlayStep::Input) {
            resumeGame(keptGame);
            keptGame = nullptr;
        }
    }
    return step == PlayStep::Restart;
}

}  // namespace tavlo
