// When the screen reaches the user: everything drawn is presented before the game waits for
// input and before every sound, and while the engine thinks the screen is presented at most once
// every PresentInterval and again when the search ends.
#include "game/presenting.h"

#include "engine/engine.h"
#include "game/game.h"
#include "game/play_loop.h"
#include "tests/game/game_fixture.h"
#include "ui/clock_view.h"
#include "ui/layout.h"
#include "ui/screen.h"

namespace tavlo::test {
namespace {

using PresentingTest = GameTest;

// Reports a quarter of the interval apart each draw their frame; every fourth presents it.
TEST_F(PresentingTest, ProgressReportsPresentAtMostOncePerInterval) {
    for (const uint32_t step : {PresentInterval, PresentInterval / 4}) {
        SCOPED_TRACE(step);
        resetProgram();
        headless::setMillisecondStep(step);
        for (uint32_t report = 1; report <= 16; ++report) {
            thinkingProgress();
            EXPECT_EQ(headless::presentCount(), report * step / PresentInterval) << report;
        }
    }
}

// A level-6 search of the initial position meets about six progress reports.
TEST_F(PresentingTest, ASearchPresentsAtItsReportsAndAtItsEnd) {
    game.engine.installProgressHooks({resetSpinner, thinkingProgress});  // as the main loop does
    headless::setMillisecondStep(PresentInterval);
    game.engine.setSearchLevel(6);
    typeKey('M');
    uint32_t before = 0, after = 0, reports = 0;
    runGame([&](PlayStep step) {
        if (step == PlayStep::EngineMove) before = headless::presentCount();
        if (step != PlayStep::Judge || after != 0) return;
        after = headless::presentCount();
        reports = game.engine.searchFigures().generatedTotal / 524288u;
    });
    EXPECT_GE(reports, 3u);
    // The last drawing before the search, each report, and the search's end.
    EXPECT_EQ(after - before, 1 + reports + 1);
    game.engine.installProgressHooks({});
}

TEST_F(PresentingTest, WhatWasDrawnIsPresentedBeforeEveryWaitAndEverySound) {
    headless::watchPresents();
    game.engine.setSearchLevel(2);
    clickMoves({"e2e4", "e7e5"});
    clickSquare("e4");  // no Move of White's pawn there: refused
    clickSquare("e4");
    headless::click(FlipX + 10, ButtonsY + 10);
    headless::click(LevelUpX + 10, ButtonsY + 10);
    for (const uint8_t key : {'M', '<', '<', '>', 'I', 'x', 'S', 'C', '-'}) typeKey(key);
    typeKey('X');
    typeKey(' ');
    typeKey(27);  // ends the listing
    runGame();
    EXPECT_GT(headless::presentCount(), 10u);
    EXPECT_EQ(headless::unpresentedWaits(), 0u);
    EXPECT_EQ(headless::unpresentedTones(), 0u);

    // The watch sees a drawing left unpresented.
    putPixel(0, 0, static_cast<uint8_t>(screenPixel(0, 0) ^ 1));
    platform::readMouse();
    EXPECT_EQ(headless::unpresentedWaits(), 1u);
    showScreen();
    platform::readMouse();
    EXPECT_EQ(headless::unpresentedWaits(), 1u);
}

}  // namespace
}  // namespace tavlo::test
