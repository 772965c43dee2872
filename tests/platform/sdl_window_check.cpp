// Drives the real window for the scripted checks in sdl_window_test.sh. It shows the screen
// cleared to the new-game checker and reports, one line each on standard output, what the
// platform hands it:
//   interactive  "key <code>", "mouse <buttons> <x> <y>", and "releases <n>" once a reported
//                left press has been let go (waited for as the play loop waits); key "r" hides
//                the window for a second and shows it again ("left", "entered"); key "p" nests
//                hides and shows and reports the system pointer after each step ("pointer
//                <shown> <shown> <shown>"); two Escapes in a row end the run (a closed window
//                answers Escape for ever)
//   search       presents the screen again and again without polling and ends once a quit is
//                asked for, as the game's search does
//   idle         polls like the play loop and reports nothing
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/platform.h"
#include "ui/screen.h"

using namespace tavlo;

namespace {

void say(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
    std::printf(format, a, b, c);
    std::printf("\n");
    std::fflush(stdout);
}

int interactive() {
    platform::MouseState last{0xFFFF, 0xFFFF, 0xFFFF};
    int escapes = 0;
    for (;;) {
        const platform::MouseState m = platform::readMouse();
        if (m.buttons != last.buttons || m.x != last.x || m.y != last.y) {
            say("mouse %u %u %u", m.buttons, m.x, m.y);
            last = m;
        }
        if (m.buttons & 1) {
            uint16_t n = 0;
            while ((n = platform::readReleases()) == 0) {
            }
            say("releases %u", n);
        }
        if (!platform::keyWaiting()) continue;
        const uint8_t key = platform::readKey();
        say("key %u", key);
        escapes = key == 27 ? escapes + 1 : 0;
        if (escapes == 2) return 0;
        if (key == 'p') {
            auto shown = [] { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE ? 1u : 0u; };
            platform::hidePointer();
            platform::hidePointer();
            platform::showPointer();
            const unsigned stillHidden = shown();
            platform::showPointer();
            const unsigned visible = shown();
            platform::showPointer();  // already visible: no change
            platform::hidePointer();
            say("pointer %u %u %u", stillHidden, visible, shown());
            platform::showPointer();
        }
        if (key == 'r') {
            leaveGraphics();
            say("left", 0);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (std::chrono::steady_clock::now() < until) platform::readMouse();
            enterGraphics();
            clearScreen(8, 3);
            platform::presentScreen();
            say("entered", 0);
        }
    }
}

int search() {
    while (!platform::quitRequested()) {
        platform::presentScreen();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

int idle() {
    for (;;) {
        platform::showPointer();
        platform::readMouse();
        if (platform::keyWaiting() && platform::readKey() == 27) return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "interactive";
    enterGraphics();
    clearScreen(8, 3);
    platform::resetMouse();
    platform::showPointer();
    platform::presentScreen();
    say("ready", 0);
    if (std::strcmp(mode, "search") == 0) return search();
    if (std::strcmp(mode, "idle") == 0) return idle();
    return interactive();
}
