// tavlo-fontimport: renders an outline font once into the readable pixel sources that artgen
// turns into the game's pictures. It is run by hand when the lettering is to change; its output
// is committed under assets/src/, so neither the build nor artgen needs FreeType.
//
//   tavlo-fontimport glyphs FONT PIXELSIZE OUT        the text font, codes 32 to 126
//   tavlo-fontimport title FONT PIXELSIZE TEXT OUT    one line of large lettering
//
// Glyph cells are 16 x 16, '#' for ink and '.' for paper. Each glyph's ink is placed inside the
// game's advance width for its code, leaving at least one clear column on the right; a glyph
// whose ink is too wide is rendered again, narrower, until it fits.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/draw.h"

namespace {

constexpr int Cell = 16;
constexpr int Baseline = 12;  // the first row below the baseline; descenders use rows 12 to 15

struct Bitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // pen to the first column
    int top = 0;   // baseline to the top row
    std::vector<unsigned char> ink;
    bool at(int x, int y) const { return ink[static_cast<size_t>(y * width + x)] != 0; }
};

// Renders one character, hinted, at a pixel width and height of the em (a width other than the
// height makes the face narrower or wider, hinted on the pixel grid all the same).
Bitmap render(FT_Face face, unsigned long code, int width, int height, bool mono) {
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(height));
    FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Char(face, code, flags) != 0) {
        std::fprintf(stderr, "cannot render code %lu\n", code);
        std::exit(1);
    }
    FT_GlyphSlot slot = face->glyph;
    Bitmap out;
    out.width = static_cast<int>(slot->bitmap.width);
    out.height = static_cast<int>(slot->bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.ink.assign(static_cast<size_t>(out.width * out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            bool set = mono ? (row[x / 8] >> (7 - x % 8) & 1) != 0 : row[x] >= 128;
            out.ink[static_cast<size_t>(y * out.width + x)] = set ? 1 : 0;
        }
    }
    return out;
}

// Columns actually inked, as [first, last]; first > last when the bitmap is empty.
void inkColumns(const Bitmap& b, int& first, int& last) {
    first = b.width;
    last = -1;
    for (int x = 0; x < b.width; ++x)
        for (int y = 0; y < b.height; ++y)
            if (b.at(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
}

FT_Face openFace(FT_Library library, const char* path, int pixelSize) {
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face) != 0) {
        std::fprintf(stderr, "cannot open font %s\n", path);
        std::exit(1);
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    return face;
}

int importGlyphs(FT_Library library, const char* fontPath, int pixelSize, const char* outPath) {
    FT_Face face = openFace(library, fontPath, pixelSize);
    std::FILE* out = std::fopen(outPath, "w");
    if (out == nullptr) return 1;
    std::fprintf(
        out,
        "# The text font, codes 32 to 126: 16 x 16 cells, '#' ink, '.' paper.\n"
        "# Rendered by tavlo-fontimport from %s at %d px; the baseline lies under row %d.\n",
        std::string(fontPath).substr(std::string(fontPath).find_last_of('/') + 1).c_str(),
        pixelSize, Baseline - 1);
    for (unsigned code = 32; code <= 126; ++code) {
        int advance = tavlo::GlyphAdvance[static_cast<uint8_t>(code)];
        int room = advance - 1;  // ink columns available, one column kept clear on the right
        Bitmap b = render(face, code, pixelSize, pixelSize, true);
        int first = 0, last = -1;
        inkColumns(b, first, last);
        for (int width = pixelSize - 1; last - first + 1 > room && width >= pixelSize / 2;
             --width) {
            b = render(face, code, width, pixelSize, true);
            inkColumns(b, first, last);
        }
        if (std::isalnum(static_cast<int>(code)) && last - first + 1 >= 5 &&
            last - first + 1 < room - 1) {
            // Widen while one clear column stays on each side.
            for (int width = pixelSize + 1; width <= pixelSize * 3 / 2; ++width) {
                Bitmap wider = render(face, code, width, pixelSize, true);
                int f = 0, l = -1;
                inkColumns(wider, f, l);
                if (l - f + 1 > room - 1) break;
                b = wider, first = f, last = l;
            }
        }
        int inkWidth = last - first + 1;
        if (inkWidth > room) {
            std::fprintf(stderr, "code %u does not fit its advance %d\n", code, advance);
            return 1;
        }
        char cell[Cell][Cell + 1];
        for (auto& row : cell) {
            std::fill(row, row + Cell, '.');
            row[Cell] = 0;
        }
        if (inkWidth > 0) {
            int shift = (advance - inkWidth) / 2 - first;  // centre the ink in its advance
            for (int y = 0; y < b.height; ++y)
                for (int x = first; x <= last; ++x) {
                    int cy = Baseline - b.top + y;
                    int cx = x + shift;
                    if (b.at(x, y) && cy >= 0 && cy < Cell && cx >= 0 && cx < Cell)
                        cell[cy][cx] = '#';
                }
        }
        if (code == '#' || code == '.')
            std::fprintf(out, "glyph %u\n", code);
        else
            std::fprintf(out, "glyph %u %c\n", code, static_cast<char>(code));
        for (auto& row : cell) std::fprintf(out, "%s\n", row);
    }
    std::fclose(out);
    FT_Done_Face(face);
    return 0;
}

int importTitle(FT_Library library, const char* fontPath, int pixelSize, const char* text,
                const char* outPath) {
    FT_Face face = openFace(library, fontPath, pixelSize);
    // Lay the text out on a generous canvas, then crop it to the ink.
    const int width = pixelSize * static_cast<int>(std::string(text).size()) + 16;
    const int height = pixelSize * 2;
    const int baseline = pixelSize * 3 / 2;
    std::vector<unsigned char> canvas(static_cast<size_t>(width * height), 0);
    int pen = 8;
    FT_UInt previous = 0;
    for (const char* c = text; *c != 0; ++c) {
        FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(*c));
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += static_cast<int>(kern.x >> 6);
        }
        Bitmap b = render(face, static_cast<unsigned char>(*c), pixelSize, pixelSize, false);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                int cx = pen + b.left + x, cy = baseline - b.top + y;
                if (b.at(x, y) && cx >= 0 && cx < width && cy >= 0 && cy < height)
                    canvas[static_cast<size_t>(cy * width + cx)] = 1;
            }
        pen += static_cast<int>(face->glyph->advance.x >> 6);
        previous = index;
    }
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas[static_cast<size_t>(y * width + x)] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    std::FILE* out = std::fopen(outPath, "w");
    if (out == nullptr || x1 < 0) return 1;
    std::fprintf(out, "# The lettering \"%s\": '#' ink, '.' paper.\n", text);
    std::fprintf(out, "# Rendered by tavlo-fontimport from %s at %d px.\n",
                 std::string(fontPath).substr(std::string(fontPath).find_last_of('/') + 1).c_str(),
                 pixelSize);
    std::fprintf(out, "bitmap %d %d\n", x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            std::fputc(canvas[static_cast<size_t>(y * width + x)] ? '#' : '.', out);
        std::fputc('\n', out);
    }
    std::fclose(out);
    FT_Done_Face(face);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return 1;
    std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "glyphs" && argc == 5)
        result = importGlyphs(library, argv[2], std::atoi(argv[3]), argv[4]);
    else if (mode == "title" && argc == 6)
        result = importTitle(library, argv[2], std::atoi(argv[3]), argv[4], argv[5]);
    else
        std::fprintf(stderr,
                     "usage: tavlo-fontimport glyphs FONT PIXELSIZE OUT\n"
                     "       tavlo-fontimport title FONT PIXELSIZE TEXT OUT\n");
    FT_Done_FreeType(library);
    return result;
}
