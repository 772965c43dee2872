// tavlo-screenshot ASSET_DIR OUT.png
// Sets up a new game on the headless platform with ASSET_DIR as the current directory (so the
// images come from its BMP files or its tavlo.dat, and a missing tavlo.dat is written there, as
// the game itself does) and writes the screen as a PNG through the default 16-colour palette.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/position.h"
#include "platform/headless/headless.h"
#include "ui/board_view.h"
#include "ui/buttons.h"
#include "ui/clock_view.h"
#include "ui/draw.h"
#include "ui/image_store.h"
#include "ui/screen.h"

namespace {

using namespace tavlo;

// The default palette of the 16-colour graphics mode.
constexpr uint8_t Palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The display steps of a new game, in the game's order.
void setUpScreen() {
    enterGraphics();
    drawState.TextColours = StandardTextColours;
    clearScreen(8, 3);
    setUpInitialPosition();
    invalidateBoard();
    loadImages();
    drawFrame();
    initButtons();
    drawVersion();
    drawBoard();
    drawAllButtons();
    showClock();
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
    static uint8_t row[ScreenWidth * 3];
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const uint8_t* rgb = Palette[screen.pixels[y][x] & 0x0F];
            row[3 * x] = rgb[0];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[2];
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tavlo-screenshot ASSET_DIR OUT.png\n", stderr);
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
    platform::headless::reset();
    setUpScreen();
    if (!writePng(out.c_str())) {
        std::fprintf(stderr, "tavlo-screenshot: cannot write %s\n", out.c_str());
        return 1;
    }
    const uint32_t errors = platform::headless::countErrorSounds();
    if (errors > 0) std::fprintf(stderr, "tavlo-screenshot: %u error sounds while loading\n", errors);
    return 0;
}
