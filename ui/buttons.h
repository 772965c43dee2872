// The row of nine buttons along the top of the screen: their records, raised and pressed
// drawing, and the hit test. A click on a button yields its key code.
#pragma once

#include <cstdint>

namespace tavlo {

struct Button {
    uint16_t upSlot;    // raised face
    uint16_t downSlot;  // pressed face
    uint16_t x;         // where both faces are drawn
    uint16_t y;
    uint16_t right;     // x + width of the pressed face (initButtons)
    uint16_t bottom;    // y + height of the pressed face (initButtons)
    const char* label;  // or null
    uint16_t key;       // key code a click produces
    uint16_t flags;     // ButtonPressed while shown pressed
};

constexpr uint16_t ButtonPressed = 0x8000;
constexpr unsigned ButtonCount = 9;

// The buttons in the order of drawing and hit-testing: Esci, Muovi, Gioca, Riparti, level up,
// level down, flip, take back, replay.
struct ButtonRow {
    Button buttons[ButtonCount];
};

constexpr unsigned MuoviButtonIndex = 1;
Button& muoviButton();

// Back to the records as the program starts (all raised, no boxes computed).
void resetButtons();
// Each button's right and bottom from its pressed face's size; after the images are loaded.
void initButtons();
// The face for the button's state and its label; hides the pointer for itself.
void drawButton(Button& button);
void drawAllButtons();
// The first button whose box strictly contains (x, y), or null.
Button* buttonAt(uint16_t x, uint16_t y);
// Shows the button pressed.
void pressButton(Button& button);
// Shows the button raised again.
void releaseButton(Button& button);

}  // namespace tavlo
