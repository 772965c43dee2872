#include "game/main_loop.h"

#include "engine/position.h"
#include "game/game_history.h"
#include "game/play_loop.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace tavlo {

void setUpNewGame() {
    drawState.TextColours = StandardTextColours;
    clearScreen(8, 3);
    setUpInitialPosition();
    invalidateBoard();
    loadImages();
    drawFrame();
    initButtons();  // needs the button images
    drawVersion();
    drawBoard();
    drawAllButtons();
    showClock();
}

int mainLoop() {
    installClockHooks();
    for (;;) {
        enterGraphics();
        clearHistory();
        setUpNewGame();
        initMouse();
        setTextPointer();
        const bool restartWanted = playLoop();
        leaveGraphics();
        if (!restartWanted) return 0;
    }
}

}  // namespace tavlo
