// The scripted platform behind the tests: input from a queue of events, tones recorded instead
// of played, a settable clock. Nothing here waits.
#include "platform/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/press_latch.h"
#include "platform/speaker_model.h"

namespace tavlo::platform {

namespace {

constexpr uint32_t StuckReleaseReads = 1000000;

struct HeadlessState {
    std::deque<headless::Event> script;

    std::vector<headless::Tone> tones;
    bool toneOpen = false;  // the last tone still collects delay units
    uint64_t totalUnits = 0;
    uint8_t speakerState = 0;

    TimeOfDay time{12, 0, 0, 0};
    uint32_t milliseconds = 0;
    uint32_t millisecondStep = 0;  // how much later each reading of milliseconds() is

    bool inGraphics = false;
    uint32_t enterCount = 0;
    uint32_t leaveCount = 0;
    uint32_t presents = 0;
    const uint8_t* pixels = nullptr;
    bool watchingPresents = false;
    std::vector<uint8_t> presented;  // the screen as last presented, while watching
    uint32_t unpresentedWaits = 0;
    uint32_t unpresentedTones = 0;

    bool mousePresent = true;
    uint32_t mouseResets = 0;
    int32_t pointerCounter = -1;
    MouseState mouse{0, 0, 0};
    PressLatch presses;
    uint16_t releases = 0;
    uint32_t idleReleaseReads = 0;  // readReleases calls in a row that had nothing to report
    uint16_t textScreenMask = 0;
    uint16_t textPointerMask = 0;
};

HeadlessState state;

bool isMouseEvent(const headless::Event& e) {
    return std::holds_alternative<headless::Move>(e) ||
           std::holds_alternative<headless::Press>(e) ||
           std::holds_alternative<headless::Release>(e);
}

void applyMouseEvent(const headless::Event& e) {
    if (const auto* m = std::get_if<headless::Move>(&e)) {
        state.mouse.x = m->x;
        state.mouse.y = m->y;
    } else if (const auto* p = std::get_if<headless::Press>(&e)) {
        state.mouse.buttons = p->buttons;
        state.presses.pressed(state.mouse, p->buttons);
    } else if (std::holds_alternative<headless::Release>(e)) {
        if (state.mouse.buttons & 1) ++state.releases;
        state.mouse.buttons = 0;
    }
}

// One poll's worth of the script: a mouse event at the head is applied and consumed, an Idle
// head is counted down. Answers whether the head was one of those.
bool pollScript() {
    if (state.script.empty()) return false;
    headless::Event& head = state.script.front();
    if (isMouseEvent(head)) {
        applyMouseEvent(head);
        state.script.pop_front();
        return true;
    }
    if (auto* idle = std::get_if<headless::Idle>(&head)) {
        if (idle->polls > 0) --idle->polls;
        if (idle->polls == 0) state.script.pop_front();
        return true;
    }
    return false;
}

void closeTone() { state.toneOpen = false; }

// Whether the screen memory holds something drawn since the last present, while watching.
bool drawnSincePresent() {
    if (!state.watchingPresents || !state.inGraphics || state.pixels == nullptr) return false;
    const size_t size = static_cast<size_t>(ScreenWidth) * ScreenHeight;
    return state.presented.size() != size ||
           std::memcmp(state.presented.data(), state.pixels, size) != 0;
}

// A read that a program may repeat until something happens: a wait for the user.
void waitingRead() {
    if (drawnSincePresent()) ++state.unpresentedWaits;
}

}  // namespace

// --- Video ---------------------------------------------------------------------------------

void enterGraphicsMode(const uint8_t* pixels) {
    state.pixels = pixels;
    state.inGraphics = true;
    ++state.enterCount;
}

void leaveGraphicsMode() {
    state.inGraphics = false;
    ++state.leaveCount;
}

void presentScreen() {
    ++state.presents;
    if (state.watchingPresents && state.inGraphics && state.pixels != nullptr)
        state.presented.assign(state.pixels,
                               state.pixels + static_cast<size_t>(ScreenWidth) * ScreenHeight);
}

// --- Keyboard ------------------------------------------------------------------------------

bool keyWaiting() {
    waitingRead();
    if (state.script.empty()) return true;
    if (std::holds_alternative<headless::Key>(state.script.front())) return true;
    if (auto* idle = std::get_if<headless::Idle>(&state.script.front())) {
        if (idle->polls > 0) --idle->polls;
        if (idle->polls == 0) state.script.pop_front();
    }
    return false;
}

uint8_t readKey() {
    waitingRead();
    while (!state.script.empty()) {
        headless::Event head = state.script.front();
        state.script.pop_front();
        if (const auto* key = std::get_if<headless::Key>(&head)) return key->code;
    }
    return Escape;
}

// Only an Escape the script holds: the one its end stands for comes when the program reads it.
bool quitRequested() {
    for (const headless::Event& e : state.script) {
        const auto* key = std::get_if<headless::Key>(&e);
        if (key != nullptr && key->code == Escape) return true;
    }
    return false;
}

// --- Mouse driver --------------------------------------------------------------------------

bool resetMouse() {
    ++state.mouseResets;
    state.pointerCounter = -1;
    state.releases = 0;
    state.presses.clear();
    return state.mousePresent;
}

void showPointer() {
    if (state.pointerCounter < 0) ++state.pointerCounter;
}

void hidePointer() { --state.pointerCounter; }

MouseState readMouse() {
    waitingRead();
    pollScript();
    return state.presses.read(state.mouse);
}

// The mouse events at the head of the script count as arrived: they are applied to a copy.
MouseState peekMouse() {
    const MouseState mouse = state.mouse;
    const PressLatch presses = state.presses;
    const uint16_t releases = state.releases;
    for (const headless::Event& e : state.script) {
        if (!isMouseEvent(e)) break;
        applyMouseEvent(e);
    }
    const MouseState answer = state.presses.read(state.mouse);
    state.mouse = mouse;
    state.presses = presses;
    state.releases = releases;
    return answer;
}

uint16_t readReleases() {
    waitingRead();
    const bool scripted = pollScript();
    if (!scripted && state.mouse.buttons != 0) {
        // Nothing more will come from the script before the next key: let go of the button so
        // that a wait for its release ends.
        state.mouse.buttons = 0;
        ++state.releases;
    }
    uint16_t count = state.releases;
    state.releases = 0;
    state.presses.releasesCounted(state.mouse);
    // A wait for a left-button release after a script that released only another button would
    // never end: stop the test with the reason instead of hanging.
    state.idleReleaseReads = (scripted || count != 0) ? 0 : state.idleReleaseReads + 1;
    if (state.idleReleaseReads == StuckReleaseReads) {
        std::fprintf(
            stderr,
            "headless platform: %u reads of the left-button releases with no mouse event left "
            "in the script; the program waits for a release that will never come\n",
            StuckReleaseReads);
        std::abort();
    }
    return count;
}

void setPointerPosition(uint16_t x, uint16_t y) {
    state.mouse.x = x;
    state.mouse.y = y;
}

void setTextPointer(uint16_t screenMask, uint16_t pointerMask) {
    state.textScreenMask = screenMask;
    state.textPointerMask = pointerMask;
}

// --- Speaker -------------------------------------------------------------------------------

void startTone(uint16_t divisor) {
    if (drawnSincePresent()) ++state.unpresentedTones;
    state.tones.push_back({divisor, 0});
    state.toneOpen = true;
    state.speakerState |= SpeakerOnBits;
}

void speakerDelay(uint32_t units) {
    state.totalUnits += units;
    if (state.toneOpen) state.tones.back().units += units;
}

uint8_t readSpeakerState() { return state.speakerState; }

void writeSpeakerState(uint8_t value) {
    state.speakerState = value;
    closeTone();
}

// --- Clock ---------------------------------------------------------------------------------

TimeOfDay readTime() { return state.time; }

uint32_t milliseconds() {
    state.milliseconds += state.millisecondStep;
    return state.milliseconds;
}

// --- Test control --------------------------------------------------------------------------

namespace headless {

void reset() { state = HeadlessState{}; }

void script(std::initializer_list<Event> events) {
    for (const Event& e : events) state.script.push_back(e);
}

void push(const Event& event) { state.script.push_back(event); }

void typeKeys(std::string_view keys) {
    for (char c : keys) state.script.push_back(Key{static_cast<uint8_t>(c)});
}

void click(uint16_t x, uint16_t y) { script({Move{x, y}, Press{1}, Release{}}); }

size_t pendingEvents() { return state.script.size(); }

const std::vector<Tone>& tones() { return state.tones; }

void clearTones() {
    state.tones.clear();
    state.toneOpen = false;
    state.totalUnits = 0;
}

uint64_t totalDelayUnits() { return state.totalUnits; }

uint8_t speakerState() { return state.speakerState; }

void setTime(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t hundredths) {
    state.time = {hours, minutes, seconds, hundredths};
}

void setMillisecondStep(uint32_t step) { state.millisecondStep = step; }

bool inGraphicsMode() { return state.inGraphics; }
uint32_t graphicsEnterCount() { return state.enterCount; }
uint32_t graphicsLeaveCount() { return state.leaveCount; }
uint32_t presentCount() { return state.presents; }
void watchPresents() {
    state.watchingPresents = true;
    state.presented.clear();
}
uint32_t unpresentedWaits() { return state.unpresentedWaits; }
uint32_t unpresentedTones() { return state.unpresentedTones; }
const uint8_t* screenPixels() { return state.pixels; }

uint8_t pixelAt(uint16_t x, uint16_t y) {
    if (state.pixels == nullptr || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return state.pixels[static_cast<size_t>(y) * ScreenWidth + x];
}

void setMousePresent(bool present) { state.mousePresent = present; }
uint32_t mouseResetCount() { return state.mouseResets; }
int32_t pointerCounter() { return state.pointerCounter; }
bool pointerVisible() { return state.pointerCounter >= 0; }
MouseState mouseState() { return state.mouse; }
uint16_t textPointerScreenMask() { return state.textScreenMask; }
uint16_t textPointerPointerMask() { return state.textPointerMask; }

}  // namespace headless

}  // namespace tavlo::platform
