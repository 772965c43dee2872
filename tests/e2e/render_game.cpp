// game_render OUT.ppm [LEVEL]
// Plays on the headless platform, in the current directory, what the window test plays in the
// real window (e2-e4 with two clicks, then "M" for the engine's reply) and writes the screen as
// it stands when the game waits for the user again, through the default 16-colour palette.
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "platform/headless/headless.h"
#include "ui/board_view.h"
#include "ui/display.h"
#include "ui/layout.h"
#include "ui/screen.h"

namespace {

using namespace tavlo;

uint16_t centre(int index) { return static_cast<uint16_t>(SquareSize * index + SquareSize / 2); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: game_render OUT.ppm [LEVEL]\n");
        return 2;
    }
    namespace headless = platform::headless;
    headless::reset();
    resetProgram();
    if (argc > 2) game.engine.setSearchLevel(static_cast<uint8_t>(std::atoi(argv[2])));
    // e2 is file 4, row 6; e4 row 4.
    headless::click(BoardLeft + centre(4), BoardTop + centre(6));
    headless::click(BoardLeft + centre(4), BoardTop + centre(4));
    headless::typeKeys("M");
    mainLoop();  // the script's end reads as Escape once the reply is on the board

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", ScreenWidth, ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            std::fwrite(&platform::VgaPalette[display.screen.pixels[y][x] & 0x0F], 1, 3, out);
    return std::fclose(out) == 0 ? 0 : 1;
}
