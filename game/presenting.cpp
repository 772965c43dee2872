/*
 * Presents the screen, at once or, during a search, at limited intervals.
 */
#include "game/presenting.h"

#include "game/game.h"
#include "platform/platform.h"

namespace tavlo {

void showScreen() { platform::presentScreen(); }

void showThinking() {
    const uint32_t now = platform::milliseconds();
    // Unsigned subtraction keeps the elapsed time right when the millisecond count wraps to zero.
    if (now - game.lastThinkingPresent < PresentInterval) return;
    game.lastThinkingPresent = now;
    showScreen();
}

}  // namespace tavlo
