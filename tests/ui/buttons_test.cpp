/*
 * Checks the button row: the records initButtons fills in, the hit boxes, and the faces and labels
 * that pressing and releasing draw. Each test starts from freshly initialised buttons on a screen
 * filled with 7, a colour no face uses. Solid faces and all-black glyphs let single pixels show
 * which face is up and exactly where its label begins.
 */
#include "ui/buttons.h"

#include "platform/headless/headless.h"
#include "tests/ui/ui_fixture.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"

namespace tavlo::test {
namespace {

namespace headless = platform::headless;

constexpr uint8_t Raised = 10;
constexpr uint8_t Pressed = 2;

class ButtonsTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        putSolidImage(SlotButtonRaised, 72, 24, Raised);
        putSolidImage(SlotButtonPressed, 72, 24, Pressed);
        // Even slots get 13 and odd slots 12; the release test below relies on SlotPlusRaised
        // being 13.
        for (uint16_t slot = SlotPlusRaised; slot <= SlotReplayPressed; ++slot) {
            putSolidImage(slot, 40, 24, static_cast<uint8_t>(slot % 2 ? 12 : 13));
        }
        // Glyphs all black, so a label shows as a black run from its pen position.
        for (uint16_t n = 1; n <= GlyphCount; ++n)
            putOneBitImage(SlotGlyphBase + n, 8, [](int) { return 0xFFFF; });
        // Runs after the images are loaded because a button's right and bottom edges come from the
        // size of its face.
        initButtons();
        fillScreen(7);
    }
};

TEST_F(ButtonsTest, RecordsInListOrder) {
    const char* labels[] = {"Esci", "Muovi", "Gioca", "Riparti"};
    const uint16_t keys[] = {27, 'M', 'G', 'R', '+', '-', 'I', '<', '>'};
    // List order is not screen order: Esci comes first but stands at x = 232, to the right of
    // Muovi and Gioca.
    const uint16_t xs[] = {232, 16, 88, 304, 208, 160, 376, 448, 520};
    for (unsigned i = 0; i < ButtonCount; ++i) {
        const Button& b = display.buttonRow.buttons[i];
        EXPECT_EQ(b.key, keys[i]);
        EXPECT_EQ(b.x, xs[i]);
        EXPECT_EQ(b.y, 16);
        EXPECT_EQ(b.flags, 0);
        if (i < 4)
            EXPECT_STREQ(b.label, labels[i]);
        else
            EXPECT_EQ(b.label, nullptr);
    }
    EXPECT_EQ(muoviButton().key, 'M');
    EXPECT_EQ(display.buttonRow.buttons[4].upSlot, SlotPlusRaised);
    EXPECT_EQ(display.buttonRow.buttons[8].downSlot, SlotReplayPressed);
}

// A hit must lie strictly between the edges. Muovi spans 16 + 72 = 88, so x from 17 to 87 hits it,
// while x = 88, where Gioca begins, belongs to neither.
TEST_F(ButtonsTest, BoxesFromThePressedFaceWithExclusiveEdges) {
    EXPECT_EQ(muoviButton().right, 88);
    EXPECT_EQ(muoviButton().bottom, 40);
    struct Case {
        uint16_t x, y;
        int button;  // index in the list, -1 for none
    };
    const Case cases[] = {
        {16, 20, -1}, {17, 16, -1}, {17, 17, 1},  {87, 39, 1},  {88, 20, -1}, {17, 40, -1},
        {89, 20, 2},  {233, 17, 0}, {209, 39, 4}, {240, 30, 0},  // under both Esci and the 40-pixel
                                                                 // level-up face: the first in the
                                                                 // list {559, 30, 8}, {600, 300,
                                                                 // -1},
    };
    for (const Case& c : cases) {
        Button* hit = buttonAt(c.x, c.y);
        // The pointer difference turns the returned record into its list index.
        EXPECT_EQ(hit == nullptr ? -1 : static_cast<int>(hit - display.buttonRow.buttons), c.button)
            << c.x << "," << c.y;
    }
}

TEST_F(ButtonsTest, PressAndReleaseRedrawTheFaceAndLabel) {
    Button& muovi = muoviButton();
    const int32_t pointer = headless::pointerCounter();
    // Pressing moves the label 2 pixels right and down from its raised place, so the two states
    // are told apart by position as well as face colour.
    pressButton(muovi);
    EXPECT_EQ(muovi.flags, ButtonPressed);
    EXPECT_EQ(pixel(16, 17), Pressed);
    // The label at (x + 9, y + 6): its glyph rows start at y + 7.
    EXPECT_EQ(pixel(24, 23), Pressed);
    EXPECT_EQ(pixel(25, 22), Pressed);
    EXPECT_EQ(pixel(25, 23), 0);

    releaseButton(muovi);
    EXPECT_EQ(muovi.flags, 0);
    EXPECT_EQ(pixel(16, 17), Raised);
    EXPECT_EQ(pixel(22, 21), Raised);  // raised label at (x + 7, y + 4)
    EXPECT_EQ(pixel(23, 21), 0);
    EXPECT_EQ(pixel(23, 20), Raised);
    EXPECT_TRUE(headless::tones().empty());  // the click is the caller's
    EXPECT_EQ(headless::pointerCounter(), pointer);
}

TEST_F(ButtonsTest, ReleaseAloneIsSilentAndUnlabelledButtonsGetOnlyTheirFace) {
    Button& plus = display.buttonRow.buttons[4];
    releaseButton(plus);
    EXPECT_TRUE(headless::tones().empty());
    // The whole 40 x 24 face must be 13, as a label would leave black pixels in it.
    EXPECT_TRUE(allPixels(208, 17, 247, 40, 13));

    fillScreen(7);
    drawAllButtons();
    for (const Button& b : display.buttonRow.buttons) EXPECT_NE(pixel(b.x, b.y + 1), 7) << b.x;
}

}  // namespace
}  // namespace tavlo::test
