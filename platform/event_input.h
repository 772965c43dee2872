// What the platforms driven by input events (the window, the browser) keep between the program's
// reads: the keys as a queue of character codes, and the mouse driver's pointer, buttons,
// presses, left-button releases and visibility counter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "platform/press_latch.h"

namespace tavlo::platform {

struct EventInput {
    static constexpr size_t KeyQueueSize = 64;

    uint8_t keys[KeyQueueSize];
    size_t keyHead = 0;
    size_t keyCount = 0;

    int32_t pointerCounter = -1;
    MouseState mouse{0, 0, 0};
    // A press and its release handled in one poll would otherwise never be seen.
    PressLatch presses;
    uint16_t releases = 0;

    void queueKey(uint8_t code) {
        if (keyCount == KeyQueueSize) return;  // a full buffer drops the key
        keys[(keyHead + keyCount) % KeyQueueSize] = code;
        ++keyCount;
    }
    bool keyQueued(uint8_t code) const {
        for (size_t i = 0; i < keyCount; ++i)
            if (keys[(keyHead + i) % KeyQueueSize] == code) return true;
        return false;
    }
    // The oldest key; only when keyCount > 0.
    uint8_t takeKey() {
        const uint8_t code = keys[keyHead];
        keyHead = (keyHead + 1) % KeyQueueSize;
        --keyCount;
        return code;
    }

    // The pointer at (x, y), kept on the screen.
    void movePointer(int x, int y) {
        mouse.x = clampTo(x, ScreenWidth);
        mouse.y = clampTo(y, ScreenHeight);
    }
    // `button` (bit 0 left, bit 1 right, bit 2 middle) went down or up with the pointer at (x, y).
    // A left press that comes before readReleases has counted the last left release waits, with
    // every button event after it, until that count: the program then sees the first click end
    // and the next one begin, so that two quick taps are two clicks rather than one.
    void buttonDown(uint16_t button, int x, int y) {
        if (deferredCount > 0 || (releases > 0 && (button & 1))) return defer(true, button, x, y);
        movePointer(x, y);
        mouse.buttons |= button;
        presses.pressed(mouse, button);
    }
    void buttonUp(uint16_t button, int x, int y) {
        if (deferredCount > 0) return defer(false, button, x, y);
        movePointer(x, y);
        if (button & 1) ++releases;
        mouse.buttons &= static_cast<uint16_t>(~button);
    }

    // What readMouse and readReleases answer.
    MouseState readMouse() { return presses.read(mouse); }
    MouseState peekMouse() const {
        PressLatch copy = presses;
        return copy.read(mouse);
    }
    uint16_t takeReleases() {
        const uint16_t count = releases;
        releases = 0;
        presses.releasesCounted(mouse);
        // The button events that waited for this count now happen (some may wait again); the
        // pointer stays where the latest move put it.
        const MouseState now = mouse;
        ButtonEvent waiting[DeferredSize];
        const size_t waitingCount = deferredCount;
        for (size_t i = 0; i < waitingCount; ++i) waiting[i] = deferred[i];
        deferredCount = 0;
        for (size_t i = 0; i < waitingCount; ++i) {
            const ButtonEvent& e = waiting[i];
            if (e.down)
                buttonDown(e.button, e.x, e.y);
            else
                buttonUp(e.button, e.x, e.y);
        }
        mouse.x = now.x;
        mouse.y = now.y;
        return count;
    }

    // The driver reset: the pointer hidden once, releases, unreported presses and the button
    // events still waiting cleared.
    void resetMouse() {
        pointerCounter = -1;
        releases = 0;
        deferredCount = 0;
        droppedButtons = 0;
        presses.clear();
    }
    // The visibility counter; each answers whether the pointer's visibility changed.
    bool showPointer() { return pointerCounter < 0 && ++pointerCounter == 0; }
    bool hidePointer() { return pointerCounter-- == 0; }
    bool pointerVisible() const { return pointerCounter >= 0; }

  private:
    // A button event held back until the releases before it are counted.
    struct ButtonEvent {
        bool down;
        uint16_t button;
        int x, y;
    };
    // Room for a few clicks; a click beyond them is dropped, press and release, as a full key
    // buffer drops a key.
    static constexpr size_t DeferredSize = 16;
    ButtonEvent deferred[DeferredSize];
    size_t deferredCount = 0;
    uint16_t droppedButtons = 0;  // pressed when there was no room: their releases go too

    void defer(bool down, uint16_t button, int x, int y) {
        if (down && deferredCount + 2 > DeferredSize) {  // room for the press and its release
            droppedButtons |= button;
            return;
        }
        if (!down && (droppedButtons & button) != 0) {
            droppedButtons &= static_cast<uint16_t>(~button);
            return;
        }
        if (deferredCount < DeferredSize) deferred[deferredCount++] = {down, button, x, y};
    }

    static uint16_t clampTo(int value, int limit) {
        if (value < 0) return 0;
        if (value >= limit) return static_cast<uint16_t>(limit - 1);
        return static_cast<uint16_t>(value);
    }
};

// What each platform driven by events gives the mouse driver they share (event_mouse_driver.cpp).
EventInput& eventInput();
// One poll of the platform's input: its events handled, with a short wait when there were none.
// Presents nothing.
void pollEvents();
// The events that have arrived handled, with nothing shown and no wait.
void takeEvents();
// Shows or hides the pointer as the visibility counter says.
void applyPointerVisibility();

}  // namespace tavlo::platform
