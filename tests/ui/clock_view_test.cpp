#include "ui/clock_view.h"

#include <string>

#include "engine/engine.h"
#include "platform/headless/headless.h"
#include "tests/ui/ui_fixture.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"

namespace tavlo::test {
namespace {

namespace headless = platform::headless;

class ClockViewTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        putFixtureFont();
        putSolidImage(SlotTextBox, 8, 8, 5);
        putSolidImage(SlotTextBox + 1, 8, 8, 5);
        putSolidImage(SlotTextBox + 2, 8, 8, 5);
        fillScreen(9);
    }
    static uint16_t spinnerFrame() {
        const std::string shown = textAt(SpinnerX, SpinnerY);
        return shown.size() == 1 ? static_cast<uint8_t>(shown[0]) : 0;
    }
};

TEST_F(ClockViewTest, TimeIsTwoDigitsEach) {
    drawTime(ClockX, ClockY, display.drawState.TextColours, 9, 5, 7);
    EXPECT_STREQ(display.clockView.timeText, "09:05:07");
    EXPECT_EQ(textAt(ClockX, ClockY), "09:05:07");
    EXPECT_EQ(pixel(407, 380), 5);  // the box under the text

    headless::setTime(0, 0, 0, 99);
    showClock();
    EXPECT_STREQ(display.clockView.timeText, "00:00:00");
}

// A refresh only draws: when the screen is shown is the game's to decide.
TEST_F(ClockViewTest, IndicatorFramesRunFromOneToSixteen) {
    headless::setTime(23, 59, 58, 0);
    headless::setMillisecondStep(1000);
    resetSpinner();
    const int32_t pointer = headless::pointerCounter();
    for (int refresh = 1; refresh <= 17; ++refresh) {
        showProgress();
        const uint16_t expected = refresh == 17 ? 1 : static_cast<uint16_t>(refresh);
        EXPECT_EQ(spinnerFrame(), expected) << refresh;
    }
    EXPECT_EQ(display.clockView.spinnerText[0], 1);
    EXPECT_EQ(display.clockView.spinnerText[1], 0);
    EXPECT_STREQ(display.clockView.timeText, "23:59:58");
    EXPECT_EQ(headless::pointerCounter(), pointer);
    EXPECT_EQ(headless::presentCount(), 0u);
}

// A level-6 search of the initial position generates about 3.4 million Moves: six refreshes.
// The engine is fresh, with the hooks as the main loop installs them (its hook adds nothing to
// the display).
void searchInitialPosition(Engine& engine, bool silent) {
    engine.reset();
    engine.installProgressHooks({resetSpinner, showProgress});
    std::string error;
    ASSERT_TRUE(engine.setUpFromFen("startpos", error)) << error;
    engine.searchAtLevel(6, silent);
}

TEST_F(ClockViewTest, EngineSearchesDriveTheIndicatorExceptWhenSilent) {
    static Engine engine;
    searchInitialPosition(engine, true);
    EXPECT_GT(engine.searchFigures().generatedTotal, 3u * 524288u);
    EXPECT_TRUE(allPixels(SpinnerX, SpinnerY + 1, SpinnerX + 15, SpinnerY + 8, 9));

    const uint32_t refreshes = engine.searchFigures().generatedTotal / 524288u;
    searchInitialPosition(engine, false);
    EXPECT_EQ(engine.searchFigures().generatedTotal / 524288u, refreshes);
    EXPECT_EQ(spinnerFrame(), refreshes);
    // Every engine call starts the indicator again from frame 1.
    searchInitialPosition(engine, false);
    EXPECT_EQ(spinnerFrame(), refreshes);
}

}  // namespace
}  // namespace tavlo::test
