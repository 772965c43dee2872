#include "platform/event_input.h"

#include <gtest/gtest.h>

namespace tavlo::platform {
namespace {

// The game's way of taking a click: a press seen by readMouse, then a wait for its release.
struct Click {
    uint16_t x, y;
};
bool takeClick(EventInput& input, Click& click) {
    const MouseState m = input.readMouse();
    if (m.buttons == 0) return false;
    click = {m.x, m.y};
    return input.takeReleases() > 0;
}

TEST(EventInputTest, QuickClicksArrivingTogetherAreEachTakenWhereTheyWereMade) {
    EventInput input;
    // Two taps, each press and release at once, all before the program looks.
    input.buttonDown(1, 10, 20);
    input.buttonUp(1, 10, 20);
    input.buttonDown(1, 300, 200);
    input.buttonUp(1, 300, 200);
    input.movePointer(5, 6);
    Click click{};
    ASSERT_TRUE(takeClick(input, click));
    EXPECT_EQ(click.x, 10);
    EXPECT_EQ(click.y, 20);
    ASSERT_TRUE(takeClick(input, click));
    EXPECT_EQ(click.x, 300);
    EXPECT_EQ(click.y, 200);
    EXPECT_EQ(input.readMouse().buttons, 0);
    EXPECT_EQ(input.takeReleases(), 0);
    // The pointer stays where it last moved.
    EXPECT_EQ(input.readMouse().x, 5);

    // The second press comes while the program waits for the first one's release.
    input.buttonDown(1, 1, 1);
    EXPECT_EQ(input.readMouse().buttons, 1);
    input.buttonUp(1, 1, 1);
    input.buttonDown(1, 2, 2);
    EXPECT_EQ(input.takeReleases(), 1);
    const MouseState held = input.readMouse();
    EXPECT_EQ(held.buttons, 1);
    EXPECT_EQ(held.x, 2);
    input.buttonUp(1, 2, 2);
    EXPECT_EQ(input.takeReleases(), 1);
}

TEST(EventInputTest, ClicksBeyondTheRoomAreDroppedWholeAndAResetForgetsTheRest) {
    EventInput input;
    for (int i = 0; i < 20; ++i) {
        input.buttonDown(1, i, 0);
        input.buttonUp(1, i, 0);
    }
    int clicks = 0;
    for (Click click{}; takeClick(input, click); ++clicks) EXPECT_EQ(click.x, clicks);
    EXPECT_EQ(clicks, 9);  // the first, and the eight that waited
    EXPECT_EQ(input.takeReleases(), 0);

    input.buttonDown(1, 1, 1);
    input.buttonUp(1, 1, 1);
    input.buttonDown(1, 2, 2);
    input.resetMouse();
    EXPECT_EQ(input.readMouse().buttons, 0);
    EXPECT_EQ(input.takeReleases(), 0);
}

}  // namespace
}  // namespace tavlo::platform
