// Pictures of the pictures, to look at while drawing them: a contact sheet of every image and
// a mock-up of the game's screen, both drawn with the game's own drawing rules and written as
// PNG at twice the size.
#include "tools/artgen/preview.h"

#include "tools/artgen/bmp_writer.h"
#include "tools/artgen/png_file.h"
#include "ui/draw.h"

namespace tavlo::artgen {

namespace {

// One palette index per pixel, row by row from the top. It starts as a one-pixel checkerboard: (0,
// 0) is DarkGrey, (1, 0) Cyan.
struct Screen {
    int width, height;
    std::vector<uint8_t> pixels;
    Screen(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(x, y, (x + y) % 2 ? Cyan : DarkGrey);
    }
    // Pixels outside the screen are dropped, so images and glyphs may hang over an edge without
    // the callers clipping them.
    void put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y * width + x)] = c;
    }
};

// Draws images, text and framed boxes onto a Screen. It keeps references to both arguments, so
// they must outlive it. Nothing is layered: what is drawn later covers what was drawn earlier.
class Painter {
  public:
    Painter(Screen& screen, const Pictures& pictures) : s_(screen), p_(pictures) {}

    // An image drawn at (x, y) covers rows y + 1 to y + height; back 4 leaves key pixels alone.
    void image(int x, int y, const std::string& name, uint8_t back = Key) {
        const Canvas& c = p_.images.at(name);
        for (int j = 0; j < c.height; ++j)
            for (int i = 0; i < c.width; ++i) {
                uint8_t v = c.at(i, j);
                // Key marks a transparent pixel. With the default `back` the screen shows through
                // it; with a colour such as Black the image becomes an opaque rectangle.
                if (v != Key)
                    s_.put(x + i, y + 1 + j, v);
                else if (back != Key)
                    s_.put(x + i, y + 1 + j, back);
            }
    }
    // The whole 16 x 16 cell is painted, background included, so where the advance is below 16 the
    // next glyph covers the right part of this one.
    void glyph(int x, int y, int code) {
        const Mask& g = p_.glyphs[static_cast<size_t>(code)];
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) s_.put(x + i, y + 1 + j, g.at(i, j) ? Black : LightGrey);
    }
    void text(int x, int y, const std::string& t) {
        // Read as unsigned so that codes above 127 index GlyphAdvance from the front. Code 0 and
        // those above 127 draw nothing but still move x on. The 640 below is the width of both
        // screens made here.
        for (unsigned char c : t) {
            if (c >= 1 && c <= 127) glyph(x, y, c);
            x += GlyphAdvance[c];
            if (x >= 640) break;
        }
    }
    // Draws `first`, then `count` copies of `middle`, each (dx, dy) further on, then `last` at the
    // place of the final copy, covering it. With x 189, dx 8 and count 2, `first` lands at 184,
    // the copies at 192 and 200, and `last` at 200 as well.
    void strip(int x, int y, int dx, int dy, int count, const std::string& first,
               const std::string& middle, const std::string& last) {
        if (count == 0) return;
        // The frame starts 5 pixels left of and above the given point, so a box can pass the same
        // x and y to its text.
        x -= 5, y -= 5;
        image(x, y, first, Black);
        for (int i = 0; i < count; ++i) {
            x += dx, y += dy;
            image(x, y, middle, Black);
        }
        image(x, y, last, Black);
    }
    // The strip comes first because it is opaque and would hide the text. `count` sets only the
    // frame's length; a longer text runs past its end.
    void box(int x, int y, int count, const std::string& t) {
        strip(x, y, 8, 0, count, "v_txti", "v_txtc", "v_txtf");
        text(x, y, t);
    }
    void button(int x, int y, const std::string& up, const std::string& down, const char* label,
                bool pressed) {
        image(x, y, pressed ? down : up);
        // A pressed button's label moves 2 pixels right and down: at (88, 16) it is written at
        // (97, 22) instead of (95, 20). A null label leaves the image alone.
        if (label != nullptr) text(x + (pressed ? 9 : 7), y + (pressed ? 6 : 4), label);
    }

  private:
    Screen& s_;
    const Pictures& p_;
};

// The screen at `zoom` times its size, through the game's palette.
void writePng(const Screen& screen, int zoom, const std::string& path) {
    RgbaPicture picture{screen.width * zoom, screen.height * zoom, {}};
    picture.pixels.reserve(static_cast<size_t>(picture.width * picture.height * 4));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Integer division repeats each source pixel zoom times both ways: at zoom 2, columns
            // 0 and 1 both read source column 0. The mask keeps the index within 16 colours.
            const platform::Rgb& c = platform::VgaPalette
                [screen.pixels[static_cast<size_t>((y / zoom) * screen.width + x / zoom)] & 15];
            picture.pixels.insert(picture.pixels.end(), {c.r, c.g, c.b, 255});
        }
    // Two arguments select the PNG writer declared in png_file.h, not this function.
    writePng(picture, path);
}

}  // namespace

void writeScreenMockup(const Pictures& pictures, const std::string& path) {
    Screen screen(640, 480);
    Painter p(screen, pictures);
    // The 58 steps of 8 pixels take the strip from y 3 down to y 467.
    p.strip(8, 8, 0, 8, 58, "v_logoi", "v_logoc", "v_logof");
    p.image(424, 48, "v_logo");
    const char* back[8] = {"torre", "cavallo", "alfiere", "regina",
                           "re",    "alfiere", "cavallo", "torre"};
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) {
            // Squares are 48 pixels apart, with row 0 at the top: r 6, f 4 is at (208, 336).
            int x = 16 + 48 * f, y = 48 + 48 * r;
            p.image(x, y, (r + f) % 2 ? "nera" : "bianca");
            std::string piece;
            // The starting position is set first. The tests after it run in order and overrule it:
            // a piece is cleared from its old square and named on its new one, as with the pawn
            // leaving r 6, f 4 for r 4, f 4.
            if (r == 0) piece = std::string("n") + back[f];
            if (r == 1) piece = "npedone";
            if (r == 6) piece = "bpedone";
            if (r == 7) piece = std::string("b") + back[f];
            // A few moves in, so that squares of both colours show both kinds of piece.
            if (r == 6 && f == 4) piece.clear();
            if (r == 4 && f == 4) piece = "bpedone";
            if (r == 7 && f == 6) piece.clear();
            if (r == 5 && f == 5) piece = "bcavallo";
            if (r == 1 && f == 3) piece.clear();
            if (r == 3 && f == 3) piece = "npedone";
            if (r == 0 && f == 2) piece.clear();
            if (r == 4 && f == 6) piece = "nalfiere";
            if (!piece.empty()) p.image(x, y, piece);
        }
    p.button(232, 16, "p_su", "p_giu", "Esci", false);
    p.button(16, 16, "p_su", "p_giu", "Muovi", false);
    p.button(88, 16, "p_su", "p_giu", "Gioca", true);
    p.button(304, 16, "p_su", "p_giu", "Riparti", false);
    p.button(208, 16, "p_spiu", "p_gpiu", nullptr, false);
    p.button(160, 16, "p_smeno", "p_gmeno", nullptr, false);
    p.button(376, 16, "p_sinv", "p_ginv", nullptr, false);
    p.button(448, 16, "p_sann", "p_gann", nullptr, true);
    p.button(520, 16, "p_srip", "p_grip", nullptr, false);
    p.box(189, 21, 2, "4");
    p.box(412, 288, 25, "001. Pe2-e4   Pe7-e5");
    p.box(412, 312, 20, "Matto in 2");
    p.box(412, 336, 20, "1.234.567");
    p.box(508, 336, 10, "12.345");
    p.box(412, 360, 20, "r0.21");
    p.box(462, 360, 10, "35-");
    p.text(552, 360, "\x03");
    p.box(412, 384, 10, "12:34:56");
    writePng(screen, 2, path);
}

void writeContactSheet(const Pictures& pictures, const std::string& path) {
    Screen screen(640, 600);
    Painter p(screen, pictures);
    // The pieces on both squares.
    const char* names[6] = {"re", "regina", "torre", "alfiere", "cavallo", "pedone"};
    for (int i = 0; i < 6; ++i)
        for (int row = 0; row < 4; ++row) {
            // Rows 0 and 1 hold the "b" pieces, rows 2 and 3 the "n" pieces, and the square
            // alternates with the row, so each piece appears once on each.
            int x = 8 + 56 * i, y = 4 + 52 * row;
            p.image(x, y, row % 2 ? "nera" : "bianca");
            p.image(x, y, std::string(row < 2 ? "b" : "n") + names[i]);
        }
    p.image(350, 4, "bianca");
    p.image(400, 4, "nera");
    // Button faces, raised and pressed.
    const char* faces[6][2] = {{"p_su", "p_giu"},    {"p_spiu", "p_gpiu"}, {"p_smeno", "p_gmeno"},
                               {"p_sinv", "p_ginv"}, {"p_sann", "p_gann"}, {"p_srip", "p_grip"}};
    for (int i = 0; i < 6; ++i) {
        // Three faces to a line, the pressed one 28 pixels below the raised one: i 4 gives (440,
        // 120) and (440, 148).
        p.image(350 + (i % 3) * 90, 60 + (i / 3) * 60, faces[i][0]);
        p.image(350 + (i % 3) * 90, 88 + (i / 3) * 60, faces[i][1]);
    }
    // Strip pieces on their own and put together.
    p.image(350, 180, "v_txti", Black);
    p.image(362, 180, "v_txtc", Black);
    p.image(374, 180, "v_txtf", Black);
    p.image(390, 180, "v_logoi", Black);
    p.image(402, 180, "v_logoc", Black);
    p.image(414, 180, "v_logof", Black);
    p.strip(440, 190, 0, 8, 3, "v_logoi", "v_logoc", "v_logof");
    // Every glyph, and the texts the game shows.
    std::string all;
    // Codes 32 to 126 make 95 characters: 48 go in the first box and 47 in the second.
    for (int c = 32; c < 127; ++c) all += static_cast<char>(c);
    p.box(12, 224, 60, all.substr(0, 48));
    p.box(12, 248, 60, all.substr(48));
    const char* samples[] = {"Esci  Muovi  Gioca  Riparti", "Matto in 2   Matto !!!!   Stallo !",
                             "r0.21  1.234.567  12:34:56  5-", "001. Pe2-e4   Pe7-e5",
                             "017. Cg1-f3   Ab8xc6  O-O"};
    for (int i = 0; i < 5; ++i) p.box(12, 276 + 24 * i, 40, samples[i]);
    // Codes 1 to 16 are drawn as single glyphs, 20 pixels apart whatever their advance, so their
    // cells never overlap.
    for (int c = 0; c < 16; ++c) p.glyph(12 + 20 * c, 400, c + 1);
    p.image(400, 230, "v_logo");
    writePng(screen, 2, path);
}

}  // namespace tavlo::artgen
