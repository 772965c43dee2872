/*
 * Scales one palette drawing of the icon to several sizes and writes the results as PNG files or
 * as C++ source. Everything passes through scaled(), which averages source pixels into ARGB ones;
 * the writers differ only in folders, names and output form. The PNG writers need TAVLO_ARTGEN_PNG
 * at build time and throw without it, while the window icon is plain text and works in either
 * build.
 */
#include "tools/artgen/program_icon.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/platform.h"
#ifdef TAVLO_ARTGEN_PNG
#include "tools/artgen/png_file.h"
#endif

namespace tavlo::artgen {

namespace {

struct Argb {
    uint8_t a, r, g, b;
};

// The icon at size x size: each pixel the average of the area it covers, weighted by opacity
// (the key colour is transparent), so that edges come out smooth.
std::vector<Argb> scaled(const Canvas& icon, int size) {
    // The width sets the step for both axes, so the drawing is expected to be square.
    const double step = static_cast<double>(icon.width) / size;
    // How much of source column or row i falls inside target pixel t.
    auto overlap = [step](int t, int i) {
        // With step 1.5, target pixel 1 covers 1.5 to 3: source column 1 counts for 0.5 and column
        // 2 for 1.
        const double from = t * step, to = from + step;
        const double lo = i > from ? i : from, hi = i + 1 < to ? i + 1 : to;
        return hi > lo ? hi - lo : 0.0;
    };
    std::vector<Argb> out(static_cast<size_t>(size * size));
    for (int ty = 0; ty < size; ++ty)
        for (int tx = 0; tx < size; ++tx) {
            double a = 0, r = 0, g = 0, b = 0;
            for (int y = static_cast<int>(ty * step); y < icon.height && y < (ty + 1) * step; ++y)
                for (int x = static_cast<int>(tx * step); x < icon.width && x < (tx + 1) * step;
                     ++x) {
                    const uint8_t c = icon.at(x, y);
                    if (c == Key) continue;
                    const double w = overlap(tx, x) * overlap(ty, y);
                    a += w;
                    r += w * platform::VgaPalette[c].r;
                    g += w * platform::VgaPalette[c].g;
                    b += w * platform::VgaPalette[c].b;
                }
            Argb& p = out[static_cast<size_t>(ty * size + tx)];
            const double area = step * step;
            // `a` is the opaque part of the covered area, and adding 0.5 rounds to nearest: half
            // covered gives 127.5 + 0.5, stored as 128.
            p.a = static_cast<uint8_t>(a / area * 255 + 0.5);
            if (a > 0) {
                // Colours are divided by the opaque weight, not the whole area, so an edge pixel
                // keeps its full colour and only its alpha drops. Fully transparent pixels take
                // the other branch, which avoids dividing by zero.
                p.r = static_cast<uint8_t>(r / a + 0.5);
                p.g = static_cast<uint8_t>(g / a + 0.5);
                p.b = static_cast<uint8_t>(b / a + 0.5);
            } else {
                p.r = p.g = p.b = 0;
            }
        }
    return out;
}

#ifdef TAVLO_ARTGEN_PNG
void writeIconPng(const Canvas& icon, int size, const std::string& path) {
    RgbaPicture picture{size, size, {}};
    // The PNG wants alpha last, unlike the order in Argb.
    for (const Argb& p : scaled(icon, size))
        picture.pixels.insert(picture.pixels.end(), {p.r, p.g, p.b, p.a});
    writePng(picture, path);
}
#endif

}  // namespace

void writeThemeIcons([[maybe_unused]] const Canvas& icon, [[maybe_unused]] const std::string& dir) {
#ifdef TAVLO_ARTGEN_PNG
    for (int size : ProgramIconSizes) {
        const std::string folder =
            dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(folder);
        writeIconPng(icon, size, folder + "/tavlo.png");
    }
#else
    throw std::runtime_error("this tavlo-artgen was built without libpng: no icons");
#endif
}

void writeWebAppIcons([[maybe_unused]] const Canvas& icon,
                      [[maybe_unused]] const std::string& dir) {
#ifdef TAVLO_ARTGEN_PNG
    std::filesystem::create_directories(dir);
    for (int size : WebAppIconSizes)
        writeIconPng(icon, size, dir + "/icon-" + std::to_string(size) + ".png");
#else
    throw std::runtime_error("this tavlo-artgen was built without libpng: no icons");
#endif
}

// The generated text includes no header, so the file that includes it must already have uint32_t
// declared.
void writeWindowIcon(const Canvas& icon, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    std::fprintf(file, "// Made by tavlo-artgen from assets/src/logo.art.\n");
    std::fprintf(file, "constexpr int WindowIconSize = %d;\n", WindowIconSize);
    std::fprintf(file, "constexpr uint32_t WindowIcon[WindowIconSize * WindowIconSize] = {\n");
    int column = 0;
    for (const Argb& p : scaled(icon, WindowIconSize)) {
        // Eight pixels go on a line, so each row of 64 takes eight lines. The comma after the last
        // value is legal in an initialiser.
        std::fprintf(file, "0x%02X%02X%02X%02Xu,%s", p.a, p.r, p.g, p.b,
                     ++column % 8 == 0 ? "\n" : " ");
    }
    std::fprintf(file, "};\n");
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace tavlo::artgen
