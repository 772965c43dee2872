// tavlo-screenshot ASSET_DIR OUT.png [--game]
// Runs the game on the headless platform with ASSET_DIR as the current directory (so the images
// come from its BMP files or its tavlo.dat, and a missing tavlo.dat is written there, as the game
// itself does) and writes the screen as a PNG through the default 16-colour palette.
// Without --game the picture is the new-game screen. With --game both sides play an opening by
// clicks (captures, a castled king), the engine then moves for White at level 6, finds a mate
// and says so, and the picture is the screen as the user then sees it.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/main_loop.h"
#include "platform/headless/headless.h"
#include "ui/board_view.h"
#include "ui/image_store.h"
#include "ui/layout.h"
#include "ui/screen.h"

namespace {

using namespace tavlo;
namespace headless = platform::headless;

// Clicks the centre of a square given by name, with White at the bottom.
void clickSquare(const char* name) {
    const int file = name[0] - 'a', row = 7 - (name[1] - '1');
    headless::click(static_cast<uint16_t>(BoardLeft + SquareSize * file + SquareSize / 2),
                    static_cast<uint16_t>(BoardTop + SquareSize * row + SquareSize / 2));
}

// White castles, Black pins the knight, the knight takes on e5 anyway and Black takes the queen;
// then "M" at level 6. The script's end reads as Escape, which leaves the screen as it was.
void playSampleGame() {
    const char* squares[] = {"e2", "e4", "e7", "e5", "g1", "f3", "d7", "d6",
                             "f1", "c4", "c8", "g4", "e1", "g1", "b8", "c6",
                             "b1", "c3", "g7", "g6", "f3", "e5", "g4", "d1"};
    for (const char* square : squares) clickSquare(square);
    headless::typeKeys("++M");
    mainLoop();
}

bool writePng(const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    static platform::Rgb row[ScreenWidth];
    for (uint16_t y = 0; y < ScreenHeight; ++y) {
        for (uint16_t x = 0; x < ScreenWidth; ++x) row[x] = platform::VgaPalette[screenPixel(x, y)];
        png_write_row(png, reinterpret_cast<png_const_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool game = argc == 4 && std::strcmp(argv[3], "--game") == 0;
    if (argc != 3 && !game) {
        std::fputs("usage: tavlo-screenshot ASSET_DIR OUT.png [--game]\n", stderr);
        return 2;
    }
    // The output path is taken before changing directory, so a relative one still works.
    std::string out = argv[2];
    if (out.front() != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd != nullptr) {
            out = std::string(cwd) + "/" + out;
            std::free(cwd);
        }
    }
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "tavlo-screenshot: cannot enter %s\n", argv[1]);
        return 1;
    }
    headless::reset();
    resetProgram();
    // The pictures are loaded here first, so that what failed can be told: each failure is an
    // error sound in the game. The game then finds them as they were left (in tavlo.dat when
    // every file loaded).
    const uint16_t errors = loadImages();
    if (game) {
        playSampleGame();
    } else {
        enterGraphics();
        setUpNewGame();
    }
    if (!writePng(out.c_str())) {
        std::fprintf(stderr, "tavlo-screenshot: cannot write %s\n", out.c_str());
        return 1;
    }
    if (errors > 0) std::fprintf(stderr, "tavlo-screenshot: %u error sounds\n", unsigned{errors});
    return 0;
}
