// The readable sources of the game's pictures and how they become pictures.
//
// The sources are the *.art files of a directory, read in name order, plus the pixel files they
// name. An .art file is a list of blocks; '#' after a space or at the start of a line begins a
// comment, and a line ending in '\' goes on in the next one.
//
//   style NAME dark C mid C light C midfrom V lightfrom V outline C seam C rim C rimfrom V
//         detail C glint C dither V
//       How a shaded shape is coloured: each pixel's light (0 dark .. 1 bright, flat faces about
//       0.55) picks the dark, mid or light tone; "outline" rings the silhouette, "seam" the
//       parts inside it, "rim" the pixels just inside the outline where their light reaches
//       "rimfrom"; 255 means none.
//   piece NAME ... end
//       A chess piece on a 48 x 48 cell, made of layers drawn in order:
//       "part SHAPE" (a shaded solid), "detail SHAPE" (lines in the detail colour),
//       "glint SHAPE" (lights in the glint colour).
//   pieceset PREFIX STYLE
//       Renders every piece in the style as the image PREFIX + piece name.
//   icon NAME ... end / image NAME WIDTH HEIGHT ... end
//       Pictures composed by the operations below, in order, on a transparent canvas.
//   pixmap NAME WIDTH HEIGHT / legend CHAR COLOUR ... / HEIGHT rows / end
//       A picture written pixel by pixel; the colour "key" is transparent.
//   font FILE
//       The text font: cells of 16 x 16 '#' and '.' (see tavlo-fontimport).
//   spinner RADIUS HAND WIDTH
//       The sixteen frames of the thinking indicator, glyphs 1 to 16: a hand turning
//       clockwise inside a ring, starting at twelve o'clock.
//
// Operations of icons and images:
//   fill C SHAPE           solid colour
//   solid C O SHAPE        solid colour with a one-pixel border O
//   frame C SHAPE          only the one-pixel border
//   checker C1 C2 X Y SIZE SHAPE     squares of SIZE pixels from (X, Y), C1 where the first is
//   lit STYLE SHAPE        a shaded solid, as the parts of a piece
//   piece NAME STYLE DX DY SCALE     a piece, moved and scaled
//   face raised|pressed    a button face filling the canvas, with its bevel
//   icon NAME DX DY        an icon, moved
//   wood C SEED PERIOD WARP STREAK   a calm grain of colour C over what is there
//   lettering FILE X Y FILL OUTLINE SHADOW   large lettering from a pixel file, ringed by the
//                          outline colour and cast to the lower right in the shadow colour
//
// Colours are screen colours 0 to 15; 4 is the game's key colour and means transparent.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/artgen/canvas.h"
#include "ui/image_files.h"

namespace tavlo::artgen {

using Tokens = std::vector<std::string>;

struct Style {
    uint8_t dark = 8, mid = 7, light = 15;
    double midFrom = 0.3, lightFrom = 0.5;
    uint8_t outline = 0, seam = 0, rim = 255, detail = 0, glint = 15;
    double rimFrom = -1;  // the rim shows only where the light is at least this
    double dither = 0;
};

struct Layer {
    enum Kind { Part, Detail, Glint } kind;
    Tokens shape;
};

struct PieceDef {
    std::string name;
    std::vector<Layer> layers;
};

struct Composition {
    std::string name;
    int width = 0, height = 0;
    std::vector<Tokens> ops;
};

struct Pixmap {
    std::string name;
    int width = 0, height = 0;
    std::map<char, uint8_t> legend;
    std::vector<std::string> rows;
};

struct Art {
    std::string sourceDir;
    std::map<std::string, Style> styles;
    std::vector<PieceDef> pieces;
    std::vector<std::pair<std::string, std::string>> pieceSets;  // prefix, style
    std::map<std::string, Composition> icons;
    std::vector<Composition> images;
    std::vector<Pixmap> pixmaps;
    std::string fontFile;
    double spinnerRadius = 0, spinnerHand = 0, spinnerWidth = 0;
};

// Reads every *.art file of the directory. Throws std::runtime_error with file and line.
Art readArt(const std::string& sourceDir);

// The program's icon is drawn on a canvas of this size, from the icon named "program".
constexpr int ProgramIconSize = 256;

// The pictures, by file name without ".bmp", in name order.
struct Pictures {
    std::map<std::string, Canvas> images;     // the 33 named 4-bit images
    std::array<Mask, GlyphCount + 1> glyphs;  // 16 x 16; index = character code, 0 unused
    Canvas programIcon;                       // ProgramIconSize square
};

// Renders everything. Throws std::runtime_error when a source is wrong or a picture (the
// program's icon among them) is missing.
Pictures render(const Art& art);

// The name the sources give one of the game's named images: its file name without ".bmp".
constexpr std::string_view sourceName(const NamedImage& image) {
    const std::string_view file = image.fileName;
    return file.substr(0, file.rfind('.'));
}

}  // namespace tavlo::artgen
