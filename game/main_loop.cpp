#include "game/main_loop.h"

#include "engine/engine.h"
#include "game/board_picture.h"
#include "game/game.h"
#include "game/play_loop.h"
#include "game/presenting.h"
#include "platform/platform.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"
#include "ui/screen.h"

namespace tavlo {

namespace {

// The mouse at each game start: the driver reset (a missing one is not reported), the pointer
// on the board's top-left corner, and the pointer of the text modes.
void prepareMouse() {
    platform::resetMouse();
    platform::setPointerPosition(BoardLeft, BoardTop);
    platform::setTextPointer(0xFFFF, 0x7700);
}

}  // namespace

void resetProgram() {
    resetGame();
    resetDisplay();
}

void setUpNewGame() {
    setTextColours(StandardTextColours);
    clearScreen(8, 3);
    game.engine.setUpInitialPosition();
    invalidateBoard();
    showScreen();  // the cleared screen, while the failures sound
    for (uint16_t failures = loadImages(); failures > 0; --failures) errorSound();
    drawFrame();
    initButtons();  // needs the button images
    drawVersion();
    showBoard();
    drawAllButtons();
    showClock();
}

void startNewGame() {
    enterGraphics();
    clearHistory();
    setUpNewGame();
    prepareMouse();
}

int mainLoop(const char* keptGame) {
    // The engine's progress drives the thinking indicator and the clock, and lets a quit in.
    game.engine.installProgressHooks({resetSpinner, thinkingProgress});
    for (;;) {
        startNewGame();
        const bool restartWanted = playLoop(keptGame);
        keptGame = nullptr;
        leaveGraphics();
        if (!restartWanted) return 0;
    }
}

}  // namespace tavlo
