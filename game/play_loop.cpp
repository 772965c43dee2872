#include "game/play_loop.h"

#include "engine/game_move.h"
#include "engine/search.h"
#include "game/commands.h"
#include "game/game_history.h"
#include "game/notation.h"
#include "game/record_file.h"
#include "platform/platform.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/mouse.h"

namespace tavlo {

namespace {

// The board's pixel area: x 16 to 399, y 48 to 431.
constexpr uint16_t BoardRight = BoardLeft + 8 * SquareSize;
constexpr uint16_t BoardBottom = BoardTop + 8 * SquareSize;

PlayStep start() {
    tickSound();
    tickSound();
    position.gameSideToMove = BlackToMove;  // the first NextTurn hands the move to White
    position.sideToMove = BlackToMove;
    resetPlayState();
    playState.playFlags = EngineHold;
    search.drawScore = 0;
    appendToRecordFile("\r\n", 2);  // every game starts on a new line
    return PlayStep::NextTurn;
}

PlayStep nextTurn() {
    hidePointer();
    drawBoard();
    showClock();
    showPointer();
    passTurn();
    return PlayStep::Turn;
}

PlayStep turn() {
    playState.selectedPiece = 0;
    showPointer();
    tickSound();
    if (playState.fileNumber < AutoPlayFileLimit && !platform::keyWaiting() && (playState.playFlags & AutoPlay))
        return PlayStep::EngineMove;
    playState.playFlags ^= TurnParity;
    return playState.playFlags == 0 ? PlayStep::EngineMove : PlayStep::Input;
}

PlayStep input() {
    drawNumber(LevelX, LevelY, drawState.TextColours, 2, search.searchLevel);
    return PlayStep::Poll;
}

PlayStep refuse() {
    errorSound();
    return PlayStep::Input;
}

// The user's click on a board square: the first chooses a piece of the side to move that has a
// Move in the root list, the second a destination of that piece.
PlayStep boardClick(Square square) {
    const MoveIndex first = search.nodes.parentRecord().listEnd;
    const MoveIndex end = rootNode().listEnd;
    if (playState.selectedPiece == 0) {
        const PieceId piece = position.board.squares[square];
        if (piece == 0) return refuse();
        for (MoveIndex i = first; i < end; ++i) {
            if (moveAt(i).mover == piece) {
                playState.selectedPiece = piece;
                return PlayStep::Input;
            }
        }
        return refuse();
    }
    for (MoveIndex i = first; i < end; ++i) {
        const Move& m = moveAt(i);
        if (m.mover != playState.selectedPiece || toSquare(m) != square) continue;
        // The first such Move decides: a promotion by mouse becomes a queen.
        if (isIllegalAtRoot(i)) break;
        rootNode().bestMove = i;
        return PlayStep::Judge;
    }
    playState.selectedPiece = 0;
    return refuse();
}

void waitForRelease() {
    while (readReleases() == 0) {
    }
}

PlayStep poll() {
    showPointer();
    const MouseState mouse = readMouse();
    if (mouse.x >= BoardLeft && mouse.x < BoardRight && mouse.y >= BoardTop && mouse.y < BoardBottom) {
        if (mouse.buttons != 0) {
            unsigned column = (mouse.x - BoardLeft) / SquareSize;
            unsigned row = (mouse.y - BoardTop) / SquareSize;
            tickSound();
            waitForRelease();  // the click acts on the square where it was pressed
            if (boardView.boardFlipped & 1) {
                row = 7 - row;
                column = 7 - column;
            }
            return boardClick(squareAt(row, column));
        }
    } else if (mouse.buttons != 0) {
        if (Button* button = buttonAt(mouse.x, mouse.y)) {
            pressButton(*button);
            waitForRelease();
            releaseButton(*button);
            return handleKey(button->key);
        }
    }
    if (!platform::keyWaiting()) return PlayStep::Poll;
    return handleKey(platform::readKey());
}

PlayStep engineMove() {
    hidePointer();
    tickSound();  // also shows the last drawing before the search
    runEngine(0x00);
    return PlayStep::Judge;
}

// Announces a forced mate shown by the root's best value: "Matto !!!!" when the Move about to
// be played mates, else "Matto in 2" with the number of moves still needed.
void announceMate(int16_t score) {
    const bool mate = score >= MateThreshold || (score >= -32767 && score <= -MateThreshold);
    if (!mate) return;
    const int distance = 32768 - (score < 0 ? -score : score);
    const int moves = distance / 2 - 1;
    if (moves <= 0) {
        showMessage("Matto !!!!");
        mateFanfare();
        playState.playFlags = 0;
        return;
    }
    char text[] = "Matto in 2";
    text[9] = static_cast<char>('0' + moves);
    showMessage(text);
}

PlayStep judge() {
    gameHistory.historyEnd = gameHistory.historyPos;  // what was taken back is gone
    const SearchNode& root = rootNode();
    if (root.legalCount == 0 || root.bestMove == NoMove) return PlayStep::GameEnd;
    announceMate(root.bestScore);
    playState.playMove = &moveAt(root.bestMove);
    return PlayStep::Play;
}

// The engine makes the Move, and the game's en-passant square, drawScore and castling rights
// follow it.
PlayStep play() {
    playGameMove(*playState.playMove);
    return PlayStep::Record;
}

PlayStep record() {
    Move& move = *playState.playMove;
    showMoveLine(move);
    appendHistory(move);
    recordMoveToFile();
    return PlayStep::NextTurn;
}

// The side to move has no legal Move: checkmate or stalemate. Nothing is played; the turn passes.
PlayStep gameEnd() {
    if (runEngine(CheckTest | Silent)) {
        showMessage("Matto !!!!");
        mateFanfare();
    } else {
        showMessage("Stallo !");
    }
    return PlayStep::NextTurn;
}

}  // namespace

void showMessage(const char* text) {
    hidePointer();
    drawStrip(MessageX, MessageY, 8, 0, MessageBoxPieces, SlotTextBox);
    drawText(MessageX, MessageY, drawState.TextColours, text);
    showPointer();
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

bool playLoop() {
    PlayStep step = PlayStep::Start;
    while (step != PlayStep::Quit && step != PlayStep::Restart) step = runStep(step);
    return step == PlayStep::Restart;
}

}  // namespace tavlo
