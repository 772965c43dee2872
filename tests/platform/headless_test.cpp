/*
 * Feeds scripted input events to the headless platform and checks what each read, poll or wait
 * takes from the queue, then checks the record it keeps of pointer, speaker, screen and clock
 * calls. The platform's state is shared by free functions, so the fixture resets it before each
 * test. A script is consumed from its head: readMouse and readReleases apply events, keyWaiting
 * only looks or counts down an Idle, and readKey throws away whatever stands before the next key.
 * The order of calls in a test therefore decides which event each one meets.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

namespace tavlo::platform {
namespace {

using namespace headless;

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
};

TEST_F(HeadlessTest, MouseEventsApplyOnePerRead) {
    script({Move{100, 200}, Press{1}, Release{}});
    MouseState m = readMouse();
    EXPECT_EQ(m.x, 100);
    EXPECT_EQ(m.y, 200);
    EXPECT_EQ(m.buttons, 0);
    // The Press carries no position of its own; it happens where the last Move left the pointer.
    EXPECT_EQ(readMouse().buttons, 1);
    EXPECT_EQ(readMouse().buttons, 0);
    // The third readMouse applied the Release, so the count is already there although the script
    // is empty.
    EXPECT_EQ(readReleases(), 1);
    EXPECT_EQ(readReleases(), 0);  // counted once, then reset
    EXPECT_EQ(pendingEvents(), 0u);
}

TEST_F(HeadlessTest, APressNotYetReadIsReportedOnceWhereItWasMade) {
    // Pressed, moved and let go before readMouse looks: still seen, at the press.
    script({Move{10, 20}, Press{1}, Move{30, 40}, Release{}});
    // Takes only the first Move, leaving the Press to be applied by a call that does not report
    // it.
    readMouse();
    EXPECT_EQ(readReleases(), 0);  // applies the Press
    EXPECT_EQ(readReleases(), 0);  // and the Move
    // The pointer is already at (30, 40), but the unreported press comes first, with its own
    // position (10, 20). The next read gives the current state.
    MouseState m = readMouse();
    EXPECT_EQ(m.buttons, 1);
    EXPECT_EQ(m.x, 10);
    EXPECT_EQ(m.y, 20);
    m = readMouse();
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(m.x, 30);
    EXPECT_EQ(readReleases(), 1);

    // A press whose release has been counted is over: not reported afterwards.
    script({Press{1}, Release{}});
    // Applies the Press only; the next call applies the Release and returns 1, which also cancels
    // the unreported press.
    readReleases();
    EXPECT_EQ(readReleases(), 1);
    EXPECT_EQ(readMouse().buttons, 0);

    // A reset forgets the press along with the releases.
    script({Press{1}, Release{}});
    // Leaves a press that no readMouse has reported, with its Release still in the script. The
    // reset drops the former but not the latter, so the next readMouse applies the Release.
    readReleases();
    resetMouse();
    EXPECT_EQ(readMouse().buttons, 0);
    EXPECT_EQ(readReleases(), 1);  // the release after the reset counts
}

TEST_F(HeadlessTest, IdleCountsDownOnePollAtATime) {
    // keyWaiting and readMouse each use up one poll: 3 to 2, 2 to 1, 1 to 0. The key is therefore
    // seen only by the fourth call.
    script({Idle{3}, Key{'m'}});
    EXPECT_FALSE(keyWaiting());
    readMouse();
    EXPECT_FALSE(keyWaiting());  // third poll drops the Idle
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 'm');
}

TEST_F(HeadlessTest, KeysWaitOnlyAtTheHeadAndEscapeForeverAfterTheScript) {
    script({Move{5, 6}, Key{'a'}});
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(pendingEvents(), 2u);  // keyWaiting applies nothing
    // Removes the Move, which brings the key to the head where keyWaiting can see it.
    readMouse();
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 'a');
    // 27 is Escape. Repeating it lets a loop that waits for a key finish even when its script is
    // too short.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(keyWaiting());
        EXPECT_EQ(readKey(), 27);
    }
}

TEST_F(HeadlessTest, ReadKeyDiscardsEventsBeforeTheNextKey) {
    // The first readKey skips Move, Press and Idle to reach 'x'; the second skips Press{2}, finds
    // no key and answers 27.
    script({Move{5, 6}, Press{1}, Idle{10}, Key{'x'}, Press{2}});
    EXPECT_EQ(readKey(), 'x');
    EXPECT_EQ(mouseState().buttons, 0);  // the discarded events changed nothing
    EXPECT_EQ(mouseState().x, 0);
    EXPECT_EQ(readKey(), 27);
    EXPECT_EQ(pendingEvents(), 0u);
}

TEST_F(HeadlessTest, AWaitForAReleaseAlwaysEnds) {
    // Script runs out with the button down.
    script({Press{1}});
    readMouse();
    // With nothing left to apply and a button held, the wait itself lets the button go and reports
    // one release.
    EXPECT_EQ(readReleases(), 1);
    EXPECT_EQ(mouseState().buttons, 0);

    // The release comes after some idle polls.
    script({Press{1}, Idle{2}, Release{}});
    // Applies the Press. The two idle polls then return 0 and the third call applies the Release,
    // so polls ends at 2; the bound of 10 keeps a failure from looping for ever.
    readMouse();
    int polls = 0;
    while (readReleases() == 0) ASSERT_LT(++polls, 10);
    EXPECT_EQ(polls, 2);

    // A key comes next while the button is held: the button is let go, the key stays.
    script({Press{4}, Key{'k'}});
    readMouse();
    // The wait must not step over a key, since that would lose input the program has yet to read.
    EXPECT_EQ(readReleases(), 1);
    EXPECT_EQ(readKey(), 'k');
}

TEST_F(HeadlessTest, AWaitForAReleaseThatCannotComeStopsTheTest) {
    // Button mask 2 lacks the left bit, so its Release adds nothing to the count. Once it is
    // applied no button is held and the script is empty, and the wait aborts with a message.
    script({Press{2}, Release{}});
    readMouse();
    // The statement runs in a child process, so the abort does not end the test program.
    EXPECT_DEATH(
        {
            while (readReleases() == 0) {
            }
        },
        "will never come");
}

TEST_F(HeadlessTest, OnlyLeftButtonReleasesCount) {
    script({Press{2}, Release{}, Press{3}, Release{}});
    // One read for each of the four events. Only mask 3 includes the left bit, 1, so one of the
    // two releases counts.
    for (int i = 0; i < 4; ++i) readMouse();
    EXPECT_EQ(readReleases(), 1);
}

TEST_F(HeadlessTest, PointerCounterNestsAndShowsNeverGoAboveVisible) {
    // The counter runs -1, 0, 0, -1, -2, -1, 0 through the calls below; the pointer is visible
    // only at 0.
    resetMouse();
    EXPECT_EQ(pointerCounter(), -1);
    showPointer();
    EXPECT_TRUE(pointerVisible());
    showPointer();  // already visible: no change
    hidePointer();
    hidePointer();
    showPointer();
    EXPECT_FALSE(pointerVisible());
    showPointer();
    EXPECT_TRUE(pointerVisible());
    EXPECT_EQ(pointerCounter(), 0);
}

TEST_F(HeadlessTest, MouseDriverCallsAreRecorded) {
    setMousePresent(false);
    // A reset without a mouse reports failure but still adds to the reset count checked below.
    EXPECT_FALSE(resetMouse());
    setPointerPosition(16, 48);
    setTextPointer(0xFFFF, 0x7700);
    EXPECT_EQ(mouseState().x, 16);
    EXPECT_EQ(mouseState().y, 48);
    EXPECT_EQ(textPointerScreenMask(), 0xFFFF);
    EXPECT_EQ(textPointerPointerMask(), 0x7700);
    EXPECT_EQ(mouseResetCount(), 1u);
}

TEST_F(HeadlessTest, TonesCollectTheirDelaysUntilTheSpeakerStateIsWritten) {
    EXPECT_EQ(readSpeakerState(), 0);
    writeSpeakerState(0x40);
    startTone(1000);
    // Starting a tone sets the two low bits and keeps the rest: 0x40 | 0x03 = 0x43.
    EXPECT_EQ(readSpeakerState(), 0x43);
    speakerDelay(10);
    speakerDelay(5);
    startTone(2000);
    speakerDelay(7);
    writeSpeakerState(0x40);
    speakerDelay(100);  // silence belongs to no tone
    ASSERT_EQ(tones().size(), 2u);
    EXPECT_EQ(tones()[0], (Tone{1000, 15}));
    EXPECT_EQ(tones()[1], (Tone{2000, 7}));
    // The total includes silence: 10 + 5 + 7 + 100 = 122.
    EXPECT_EQ(totalDelayUnits(), 122u);
    clearTones();
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(totalDelayUnits(), 0u);
}

TEST_F(HeadlessTest, ResetRestoresEverything) {
    static uint8_t pixels[ScreenHeight * ScreenWidth];
    // Pixels lie row by row, so x = 2, y = 1 is index 640 + 2 = 642.
    pixels[ScreenWidth + 2] = 9;
    enterGraphicsMode(pixels);
    EXPECT_EQ(pixelAt(2, 1), 9);
    presentScreen();
    setTime(23, 59, 58, 99);
    EXPECT_EQ(readTime().hours, 23);
    EXPECT_EQ(readTime().hundredths, 99);
    startTone(5);
    script({Key{'a'}, Press{1}});
    // Moves the counter from -1 to 0, so that the check after the reset can tell the difference.
    showPointer();

    reset();
    EXPECT_EQ(pendingEvents(), 0u);
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(readSpeakerState(), 0);
    TimeOfDay t = readTime();
    EXPECT_EQ(t.hours, 12);
    EXPECT_EQ(t.minutes, 0);
    EXPECT_EQ(t.seconds, 0);
    EXPECT_EQ(t.hundredths, 0);
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_EQ(screenPixels(), nullptr);
    EXPECT_EQ(presentCount(), 0u);
    EXPECT_EQ(graphicsEnterCount(), 0u);
    EXPECT_EQ(pointerCounter(), -1);
    EXPECT_EQ(mouseState().buttons, 0);
}

}  // namespace
}  // namespace tavlo::platform
