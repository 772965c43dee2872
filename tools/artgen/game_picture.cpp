// tavlo-gamepicture ASSET_DIR OUT.png
// Plays the opening of a game on the headless platform, the user's moves as clicks on the
// board, lets the engine answer the last of them, and writes the screen as the user then sees
// it: captures, a castled king, the engine's announcement of a mate, the move line and the
// search figures. For looking at the pictures in use; ASSET_DIR gets a tavlo.dat as the game's
// own directory would.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/main_loop.h"
#include "platform/headless/headless.h"
#include "tools/artgen/bmp_writer.h"

namespace {

namespace headless = tavlo::platform::headless;

// Clicks the centre of a square given by name, with White at the bottom.
void clickSquare(const char* name) {
    const int file = name[0] - 'a', row = 7 - (name[1] - '1');
    headless::click(static_cast<uint16_t>(16 + 48 * file + 24), static_cast<uint16_t>(48 + 48 * row + 25));
}

bool writePng(const std::string& path) {
    const uint8_t* pixels = headless::screenPixels();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || pixels == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, 640, 480, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    static png_byte row[640 * 3];
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const tavlo::artgen::Rgb& c = tavlo::artgen::ScreenRgb[pixels[y * 640 + x] & 15];
            row[3 * x] = c.r, row[3 * x + 1] = c.g, row[3 * x + 2] = c.b;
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
        std::fputs("usage: tavlo-gamepicture ASSET_DIR OUT.png\n", stderr);
        return 2;
    }
    std::string out = argv[2];
    if (out.front() != '/') {
        char* cwd = getcwd(nullptr, 0);
        out = std::string(cwd) + "/" + out;
        std::free(cwd);
    }
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "tavlo-gamepicture: cannot enter %s\n", argv[1]);
        return 1;
    }
    headless::reset();
    // Both sides by hand into a trap: White castles, Black pins the knight, the knight takes on
    // e5 anyway and Black takes the queen. Then the engine moves for White, finds the mate and
    // says so; its search is long enough to show the thinking indicator.
    const char* moves[] = {"e2", "e4", "e7", "e5", "g1", "f3", "d7", "d6", "f1", "c4", "c8", "g4",
                           "e1", "g1", "b8", "c6", "b1", "c3", "g7", "g6", "f3", "e5", "g4", "d1"};
    for (const char* square : moves) clickSquare(square);
    headless::typeKeys("++M");  // level 6, then the engine moves
    // The script then runs out, which the game reads as Escape: it ends with the screen as it was.
    tavlo::mainLoop();
    if (!writePng(out)) {
        std::fprintf(stderr, "tavlo-gamepicture: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
