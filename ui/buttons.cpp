#include "ui/buttons.h"

#include "sound/speaker_effects.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/mouse.h"

namespace tavlo {

namespace {

constexpr ButtonRow InitialButtons = {{
    {SlotButtonRaised, SlotButtonPressed, 232, 16, 0, 0, "Esci", 27, 0},
    {SlotButtonRaised, SlotButtonPressed, 16, 16, 0, 0, "Muovi", 'M', 0},
    {SlotButtonRaised, SlotButtonPressed, 88, 16, 0, 0, "Gioca", 'G', 0},
    {SlotButtonRaised, SlotButtonPressed, 304, 16, 0, 0, "Riparti", 'R', 0},
    {SlotPlusRaised, SlotPlusPressed, 208, 16, 0, 0, nullptr, '+', 0},
    {SlotMinusRaised, SlotMinusPressed, 160, 16, 0, 0, nullptr, '-', 0},
    {SlotFlipRaised, SlotFlipPressed, 376, 16, 0, 0, nullptr, 'I', 0},
    {SlotBackRaised, SlotBackPressed, 448, 16, 0, 0, nullptr, '<', 0},
    {SlotReplayRaised, SlotReplayPressed, 520, 16, 0, 0, nullptr, '>', 0},
}};

}  // namespace

ButtonRow buttonRow = InitialButtons;

void resetButtons() { buttonRow = InitialButtons; }

void initButtons() {
    for (Button& button : buttonRow.buttons) {
        const ImageEntry& face = images.store.directory[button.downSlot];
        button.right = static_cast<uint16_t>(button.x + face.width);
        button.bottom = static_cast<uint16_t>(button.y + face.height);
    }
}

void drawButton(Button& button) {
    hidePointer();
    const bool pressed = button.flags & ButtonPressed;
    // The label sinks with the face: 2 pixels right and down when pressed.
    const uint16_t offset = pressed ? 2 : 0;
    drawImage(button.x, button.y, OwnColours, pressed ? button.downSlot : button.upSlot);
    if (button.label != nullptr) {
        drawText(static_cast<uint16_t>(button.x + 7 + offset), static_cast<uint16_t>(button.y + 4 + offset),
                 drawState.TextColours, button.label);
    }
    showPointer();
}

void drawAllButtons() {
    for (Button& button : buttonRow.buttons) drawButton(button);
}

Button* buttonAt(uint16_t x, uint16_t y) {
    for (Button& button : buttonRow.buttons) {
        if (button.x < x && x < button.right && button.y < y && y < button.bottom) return &button;
    }
    return nullptr;
}

void pressButton(Button& button) {
    button.flags |= ButtonPressed;
    drawButton(button);
    clickSound();
}

void releaseButton(Button& button) {
    button.flags &= static_cast<uint16_t>(~ButtonPressed);
    drawButton(button);
}

}  // namespace tavlo
