/*
 * Keeps the row of on-screen buttons in display.buttonRow, draws them raised or pressed and finds
 * the one under a screen point. resetButtons copies in a fixed table whose right and bottom edges
 * are 0; initButtons then works them out from the image directory, so it must run after each reset
 * and once the image sizes are known. Until then buttonAt finds nothing.
 */
#include "ui/buttons.h"

#include "platform/platform.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/layout.h"

namespace tavlo {

namespace {

// Order matters, since muoviButton finds its entry by index. A null label means the face is drawn
// without text.
constexpr ButtonRow InitialButtons = {{
    {SlotButtonRaised, SlotButtonPressed, EsciX, ButtonsY, 0, 0, "Esci", 27, 0},
    {SlotButtonRaised, SlotButtonPressed, MuoviX, ButtonsY, 0, 0, "Muovi", 'M', 0},
    {SlotButtonRaised, SlotButtonPressed, GiocaX, ButtonsY, 0, 0, "Gioca", 'G', 0},
    {SlotButtonRaised, SlotButtonPressed, RipartiX, ButtonsY, 0, 0, "Riparti", 'R', 0},
    {SlotPlusRaised, SlotPlusPressed, LevelUpX, ButtonsY, 0, 0, nullptr, '+', 0},
    {SlotMinusRaised, SlotMinusPressed, LevelDownX, ButtonsY, 0, 0, nullptr, '-', 0},
    {SlotFlipRaised, SlotFlipPressed, FlipX, ButtonsY, 0, 0, nullptr, 'I', 0},
    {SlotBackRaised, SlotBackPressed, TakeBackX, ButtonsY, 0, 0, nullptr, '<', 0},
    {SlotReplayRaised, SlotReplayPressed, ReplayX, ButtonsY, 0, 0, nullptr, '>', 0},
}};

}  // namespace

Button& muoviButton() { return display.buttonRow.buttons[MuoviButtonIndex]; }

void resetButtons() { display.buttonRow = InitialButtons; }

void initButtons() {
    for (Button& button : display.buttonRow.buttons) {
        // The pressed face sets the size for both states. With x 10 and width 40, right is 50 and
        // buttonAt accepts 11 to 49.
        const ImageEntry& face = display.images.store.directory[button.downSlot];
        button.right = static_cast<uint16_t>(button.x + face.width);
        button.bottom = static_cast<uint16_t>(button.y + face.height);
    }
}

void drawButton(Button& button) {
    platform::hidePointer();
    const bool pressed = button.flags & ButtonPressed;
    // The label sinks with the face: 2 pixels right and down when pressed.
    const uint16_t offset = pressed ? 2 : 0;
    drawImage(button.x, button.y, OwnColours, pressed ? button.downSlot : button.upSlot);
    if (button.label != nullptr) {
        drawText(static_cast<uint16_t>(button.x + 7 + offset),
                 static_cast<uint16_t>(button.y + 4 + offset), textColours(), button.label);
    }
    platform::showPointer();
}

void drawAllButtons() {
    for (Button& button : display.buttonRow.buttons) drawButton(button);
}

Button* buttonAt(uint16_t x, uint16_t y) {
    for (Button& button : display.buttonRow.buttons) {
        if (button.x < x && x < button.right && button.y < y && y < button.bottom) return &button;
    }
    return nullptr;
}

void pressButton(Button& button) {
    // Set before drawing, because drawButton picks the face and the label offset from this flag.
    button.flags |= ButtonPressed;
    drawButton(button);
}

void releaseButton(Button& button) {
    // Clears this one bit and keeps the other flags.
    button.flags &= static_cast<uint16_t>(~ButtonPressed);
    drawButton(button);
}

}  // namespace tavlo
