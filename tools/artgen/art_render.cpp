// Turning an Art description into pictures: shaded solids, button faces, grain, lettering,
// pixel maps and the font.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tools/artgen/art.h"
#include "tools/artgen/shapes.h"

namespace tavlo::artgen {

namespace {

// Draws the pictures an Art value describes and checks that the set is complete. Renderer::run
// goes through the piece sets, pixel maps and composed images, passes each finished canvas to add,
// and then makes the glyphs, the spinner frames and the program icon. Shapes become masks first;
// paintShaded turns masks into toned solids by way of distanceInside and lightOf, while flat
// operations go through paintMask. Compositions run their operations in order on one shared
// canvas, so later ones cover earlier ones. Wrong sources end in an exception that the callers on
// the way up extend with the place.
constexpr int GlyphCell = 16;

// The light falls from the upper left, a little from the front.
constexpr double LightX = -0.55, LightY = -0.65, LightZ = 0.52;

// 4 x 4 ordered-dither thresholds, centred on zero.
double bayer(int x, int y) {
    // The & 3 repeats the table every 4 pixels. The result runs from -0.46875 for entry 0 to
    // 0.46875 for entry 15, so a style's dither of 0.1 moves the light by less than 0.05 either
    // way.
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}

// Distance from each covered pixel's centre to the nearest uncovered one (outside the canvas
// counts as uncovered), up to `limit`.
std::vector<double> distanceInside(const Mask& m, double limit) {
    std::vector<double> d(static_cast<size_t>(m.width * m.height), 0.0);
    // Neighbours further off than the limit cannot lower the result, so a square of this radius is
    // enough. A limit of 6 means 13 x 13 probes for each covered pixel, which makes large reliefs
    // slow.
    const int r = static_cast<int>(std::ceil(limit));
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (!m.at(x, y)) continue;
            // Starting at the squared limit makes deep pixels come out as exactly the limit. A
            // pixel beside an uncovered one gets 1, one that merely touches it diagonally 1.41,
            // and uncovered pixels stay 0.
            double best = limit * limit;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i) {
                    double dd = static_cast<double>(i * i + j * j);
                    if (dd < best && !m.at(x + i, y + j)) best = dd;
                }
            d[static_cast<size_t>(y * m.width + x)] = std::sqrt(best);
        }
    return d;
}

// The light each covered pixel catches, seen as a rounded relief of the given depth.
std::vector<double> lightOf(const Mask& m, const std::vector<double>& distance, double relief) {
    // Works in two passes: distances become heights, then the slope of the heights gives each
    // pixel's surface normal, whose dot product with the light direction is the light.
    const int w = m.width, h = m.height;
    std::vector<double> height(static_cast<size_t>(w * h), 0.0);
    for (size_t i = 0; i < height.size(); ++i) {
        // A quarter-circle profile: steep at the edge, flat from a distance of `relief` inwards.
        // With a relief of 5, distance 1 gives t = 0.2 and a height of 0.6 * 5 = 3; distance 5 or
        // more gives 5.
        double t = std::min(distance[i], relief) / relief;
        height[i] = m.bits[i] ? std::sqrt(1.0 - (1.0 - t) * (1.0 - t)) * relief : 0.0;
    }
    // Outside the canvas the height is 0, so a shape cut by the canvas edge slopes down there as
    // at its own border.
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0 : height[static_cast<size_t>(y * w + x)];
    };
    // The light vector is not of unit length, so its length is divided out below.
    const double ll = std::sqrt(LightX * LightX + LightY * LightY + LightZ * LightZ);
    std::vector<double> light(height.size(), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Central differences, hence the halving. On flat ground both are 0 and the light is
            // 0.52 / 0.998, about 0.52. Slopes facing the upper left come out brighter; those
            // facing away may fall below 0, as nothing clamps the value.
            double gx = (at(x + 1, y) - at(x - 1, y)) / 2, gy = (at(x, y + 1) - at(x, y - 1)) / 2;
            double nl = std::sqrt(gx * gx + gy * gy + 1);
            light[static_cast<size_t>(y * w + x)] =
                (-gx * LightX - gy * LightY + LightZ) / (nl * ll);
        }
    return light;
}

// The mask must have the canvas's size, since paintShaded uses one index for both.
struct ShadedLayer {
    Layer::Kind kind;
    Mask mask;
};

// Paints solids and their lines over the canvas: each part shaded by the style and ringed by
// a border `lineWidth` pixels thick; the border of the whole silhouette in the outline colour,
// the borders of parts lying over other parts in the seam colour.
void paintShaded(Canvas& canvas, const std::vector<ShadedLayer>& layers, const Style& style,
                 double relief, double lineWidth) {
    const int w = canvas.width, h = canvas.height;
    const size_t n = static_cast<size_t>(w * h);
    // What a pixel holds so far: nothing, a shaded tone, a border whose colour is still open, or a
    // detail or glint colour that the later passes leave alone.
    enum : uint8_t { None, Tone, Border, Fixed };
    std::vector<uint8_t> kind(n, None), colour(n, Key);
    std::vector<double> lit(n, 0.0);
    Mask all(w, h);
    for (const ShadedLayer& layer : layers) {
        if (layer.kind != Layer::Part) {
            uint8_t c = layer.kind == Layer::Detail ? style.detail : style.glint;
            // Lines show only where an earlier part has covered the pixel, so a detail listed
            // before its part is lost. A line over a border pixel replaces the border there.
            for (size_t i = 0; i < n; ++i)
                if (layer.mask.bits[i] && all.bits[i]) kind[i] = Fixed, colour[i] = c;
            continue;
        }
        // The limit has to exceed both uses of the distance: the relief profile and the border
        // test. For a relief of 5 and a line of 1 it is 6.
        std::vector<double> distance = distanceInside(layer.mask, std::max(relief, lineWidth) + 1);
        std::vector<double> light = lightOf(layer.mask, distance, relief);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y * w + x);
                if (!layer.mask.bits[i]) continue;
                all.bits[i] = 1;
                // With a line of 1, pixels directly beside an uncovered one are border; those
                // touching it only at a corner, at 1.41, are not. The colour waits until the whole
                // silhouette is known.
                if (distance[i] <= lineWidth) {
                    kind[i] = Border;
                    continue;
                }
                double v = light[i] + style.dither * bayer(x, y);
                kind[i] = Tone;
                // Keeps the light without the dither, which is meant for the choice of tone alone.
                lit[i] = light[i];
                colour[i] = v >= style.lightFrom ? style.light
                                                 : (v >= style.midFrom ? style.mid : style.dark);
            }
    }
    // Borders touching the outside are the silhouette's outline; the others are seams.
    std::vector<double> outside = distanceInside(all, lineWidth + 1);
    // Example with a line of 1: where one part ends on top of another, the pixel has its distance
    // to the part's edge at 1 but lies deeper in the union of all parts, so it becomes a seam.
    // Without a seam colour it is filled with the mid tone.
    for (size_t i = 0; i < n; ++i) {
        if (kind[i] != Border) continue;
        if (outside[i] <= lineWidth)
            colour[i] = style.outline;
        else if (style.seam != 255)
            colour[i] = style.seam;
        else
            kind[i] = Tone, colour[i] = style.mid;
    }
    if (style.rim != 255) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y * w + x);
                if (kind[i] != Tone || outside[i] > lineWidth + 1.01 || lit[i] < style.rimFrom)
                    continue;
                colour[i] = style.rim;
            }
    }
    // Uncovered pixels keep what the canvas held, so solids can be painted over earlier
    // operations.
    for (size_t i = 0; i < n; ++i)
        if (all.bits[i]) canvas.pixels[i] = colour[i];
}

// Value noise from an integer hash: smooth, calm, and the same on every machine.
double hashUnit(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, which keeps the hash well defined for negative
    // coordinates and large products. The low 24 bits over 2 to the 24th give a value from 0 up
    // to, but not including, 1.
    uint32_t v = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
                 static_cast<uint32_t>(seed) * 0xCB1AB31Fu;
    v ^= v >> 13;
    v *= 0x5BD1E995u;
    v ^= v >> 15;
    return (v & 0xFFFFFF) / static_cast<double>(0x1000000);
}
double noise(double x, double y, int seed) {
    // floor rather than a plain cast keeps the fractions within 0 to 1 for negative coordinates
    // too.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // Smoothstep: the weight is level at both ends, so neighbouring cells meet without a crease.
    // 0.25 becomes 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
    double c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
    // Blends along x on the upper and lower cell edges, then between the two along y; the result
    // stays within the range of the four corners.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Long, slightly wavy grain lines across the canvas, broken into streaks.
void paintWood(Canvas& canvas, uint8_t c, int seed, double period, double warp, double streak) {
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            // Each whole step of v starts a grain line. The noise bends the lines by up to `warp`
            // rows, changing slowly over cells of 24 x 12 pixels.
            double v = (y + warp * noise(x / 24.0, y / 12.0, seed)) / period;
            double f = v - std::floor(v);
            // A second noise field, moved to another seed so that the gaps do not follow the
            // waves. Its cells are `streak` pixels long and 3 high.
            double s = noise(x / streak, y / 3.0, seed + 7);
            // The first 1 / period of each step is one row thick: with a period of 8 and no warp,
            // rows 0, 8, 16 and so on are drawn. Where s is 0.3 or less the line breaks off.
            if (f < 1.0 / period && s > 0.3) canvas.set(x, y, c);
        }
}

// A button face filling the canvas: a black border with cut corners, a bevel lit from the
// upper left (raised) or sunk in shadow (pressed), and light grey inside.
void paintFace(Canvas& canvas, bool raised) {
    const int w = canvas.width, h = canvas.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rings counted from the nearest side: 0 is the border.
            int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            uint8_t c = LightGrey;
            if (corner)
                c = Key;
            else if (edge == 0)
                c = Black;
            else if (raised) {
                // The raised bevel is one white pixel at the top and left and two dark ones at the
                // bottom and right. On a 16 x 16 face the columns 13 and 14 are dark, and the
                // white line of row 1 stops at column 13.
                bool lowerRight = (x >= w - 3 || y >= h - 3) && !(x <= 1 || y <= 1);
                if (x == 1 || y == 1)
                    c = (x >= w - 2 || y >= h - 2) ? DarkGrey : White;
                else if (lowerRight && (x == w - 2 || y == h - 2))
                    c = DarkGrey;
                else if (lowerRight && (x == w - 3 || y == h - 3) && x >= 2 && y >= 2)
                    c = DarkGrey;
            } else {
                // Pressed turns the depth round: two dark pixels at the top and left, while the
                // light grey runs up to the border at the bottom and right.
                if ((x == 1 || y == 1) && x < w - 1 && y < h - 1)
                    c = DarkGrey;
                else if ((x == 2 || y == 2) && x < w - 2 && y < h - 2)
                    c = DarkGrey;
            }
            canvas.set(x, y, c);
        }
}

struct PixelFile {
    int width = 0, height = 0;
    std::vector<std::string> rows;
};

// Skips to the first "bitmap WIDTH HEIGHT" line and takes the rows after it unchanged. A header
// that does not parse leaves the width at 0 and is refused below, as is a file that ends early, so
// a caller can index the rows by width and height.
PixelFile readBitmapFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    PixelFile file;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("bitmap ", 0) != 0) continue;
        std::sscanf(line.c_str(), "bitmap %d %d", &file.width, &file.height);
        for (int y = 0; y < file.height && std::getline(in, line); ++y) file.rows.push_back(line);
        break;
    }
    if (file.width <= 0 || static_cast<int>(file.rows.size()) != file.height)
        throw std::runtime_error(path + ": no bitmap");
    for (const std::string& row : file.rows)
        if (static_cast<int>(row.size()) != file.width)
            throw std::runtime_error(path + ": ragged bitmap");
    return file;
}

// Grows the mask by a square: with `by` at 1 a single pixel becomes a 3 x 3 block, corners
// included. The result keeps the mask's size, so growth past the canvas edge is cut off.
Mask dilate(const Mask& m, int by) {
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            bool on = false;
            for (int j = -by; j <= by && !on; ++j)
                for (int i = -by; i <= by && !on; ++i) on = m.at(x + i, y + j);
            out.set(x, y, on);
        }
    return out;
}

void paintMask(Canvas& canvas, const Mask& m, uint8_t c, int dx = 0, int dy = 0) {
    // 255 means "none", which lets an operation leave out its border, outline or shadow.
    if (c == 255) return;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)) canvas.set(x + dx, y + dy, c);
}

// The one-pixel inner border of a mask.
Mask borderOf(const Mask& m) {
    // Looks at the four direct neighbours only, which keeps diagonal edges thin. A 3 x 3 block
    // yields its 8 outer pixels.
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            out.set(x, y,
                    m.at(x, y) &&
                        (!m.at(x - 1, y) || !m.at(x + 1, y) || !m.at(x, y - 1) || !m.at(x, y + 1)));
    return out;
}

// Keeps a reference to the Art, which must outlive it; render creates one for the length of a
// single call.
class Renderer {
  public:
    explicit Renderer(const Art& art) : art_(art) {}

    Pictures run() {
        Pictures out;
        for (const auto& [prefix, styleName] : art_.pieceSets) {
            const Style& style = styleNamed(styleName, "pieceset");
            for (const PieceDef& piece : art_.pieces) {
                // Each style and piece pair starts on a fresh canvas, so nothing carries over from
                // one picture to the next.
                Canvas canvas(48, 48);
                paintPiece(canvas, piece, style, {});
                add(out, prefix + piece.name, canvas);
            }
        }
        for (const Pixmap& map : art_.pixmaps) {
            Canvas canvas(map.width, map.height);
            for (int y = 0; y < map.height; ++y)
                for (int x = 0; x < map.width; ++x)
                    canvas.set(
                        x, y,
                        map.legend.at(map.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
            add(out, map.name, canvas);
        }
        for (const Composition& image : art_.images) {
            Canvas canvas(image.width, image.height);
            compose(canvas, image, 0, 0, 0);
            add(out, image.name, canvas);
        }
        // add lets in neither unknown nor repeated names, so once this loop passes, the pictures
        // match the game's list exactly.
        for (const NamedImage& image : ImageLoadOrder)
            if (!out.images.count(std::string(sourceName(image))))
                throw std::runtime_error(std::string("the sources make no ") + image.fileName);
        renderGlyphs(out);
        auto icon = art_.icons.find("program");
        if (icon == art_.icons.end()) throw std::runtime_error("the sources make no program icon");
        out.programIcon = Canvas(ProgramIconSize, ProgramIconSize);
        compose(out.programIcon, icon->second, 0, 0, 0);
        return out;
    }

  private:
    // `where` goes in front of the error text, as a piece set has no line number of its own by
    // now.
    const Style& styleNamed(const std::string& name, const std::string& where) const {
        auto it = art_.styles.find(name);
        if (it == art_.styles.end()) throw std::runtime_error(where + ": no style '" + name + "'");
        return it->second;
    }

    // Both refusals catch slips in the sources: a misspelt name would otherwise be a picture
    // nobody loads, and a name made twice would silently hide the first picture.
    void add(Pictures& out, const std::string& name, const Canvas& canvas) {
        if (std::none_of(std::begin(ImageLoadOrder), std::end(ImageLoadOrder),
                         [&](const NamedImage& image) { return sourceName(image) == name; }))
            throw std::runtime_error("the game loads no image named " + name);
        if (out.images.count(name)) throw std::runtime_error(name + " is made twice");
        out.images[name] = canvas;
    }

    // Rasterises all layers at the canvas's size and the given placement before painting, since
    // the outline depends on the union of the parts.
    void paintPiece(Canvas& canvas, const PieceDef& piece, const Style& style, Placement place) {
        std::vector<ShadedLayer> layers;
        for (const Layer& layer : piece.layers) {
            try {
                layers.push_back(
                    {layer.kind, rasterise(layer.shape, canvas.width, canvas.height, place)});
            } catch (const std::exception& e) {
                throw std::runtime_error("piece " + piece.name + ": " + e.what());
            }
        }
        // Borders grow with large pieces but do not drop below one pixel: scale 1 gives 1, scale 2
        // gives floor(1.5) = 1, scale 4 gives 3. The relief grows in step, from 5 at scale 1 to 20
        // at scale 4.
        double lineWidth = place.scale > 1.5 ? std::floor(place.scale * 0.75) : 1.0;
        paintShaded(canvas, layers, style, 5.0 * place.scale, lineWidth);
    }

    void compose(Canvas& canvas, const Composition& c, int dx, int dy, int depth) {
        // Stops icons that contain themselves. An image is depth 0, so four levels of icons are
        // allowed and a fifth throws.
        if (depth > 4) throw std::runtime_error(c.name + ": icons nest too deep");
        for (const Tokens& op : c.ops) {
            // The last token is the "@path:line" that readOps added. It is taken off so that
            // shapes and value counts do not see it. With nested icons each level puts its own
            // place in front, the outermost first.
            const std::string where = op.back().substr(1);
            Tokens t(op.begin(), op.end() - 1);
            try {
                composeOne(canvas, t, dx, dy, depth);
            } catch (const std::exception& e) {
                throw std::runtime_error(where + ": " + e.what());
            }
        }
    }

    static uint8_t colourOf(const std::string& s) {
        if (s == "key") return Key;
        int v = std::atoi(s.c_str());
        // 255 is let through as "none" and has to be tested for before anything is painted with
        // it.
        if (v == 255) return 255;
        if (v < 0 || v > 15 || s.empty()) throw std::runtime_error("bad colour '" + s + "'");
        return static_cast<uint8_t>(v);
    }

    // dx and dy are the sum of the offsets of the enclosing icons. Shapes, checkers, pieces and
    // lettering move with them, whereas face and wood work on the whole canvas regardless.
    void composeOne(Canvas& canvas, const Tokens& t, int dx, int dy, int depth) {
        auto shapeFrom = [&](size_t first) {
            return rasterise(Tokens(t.begin() + static_cast<long>(first), t.end()), canvas.width,
                             canvas.height, {static_cast<double>(dx), static_cast<double>(dy), 1});
        };
        // n counts the operation's name too: "fill C SHAPE" needs at least 3.
        auto need = [&](size_t n) {
            if (t.size() < n) throw std::runtime_error("too few values for " + t[0]);
        };
        const std::string& op = t[0];
        if (op == "fill") {
            need(3);
            paintMask(canvas, shapeFrom(2), colourOf(t[1]));
        } else if (op == "solid") {
            need(4);
            Mask m = shapeFrom(3);
            paintMask(canvas, m, colourOf(t[1]));
            // The border goes on after the fill because the mask includes the border pixels.
            paintMask(canvas, borderOf(m), colourOf(t[2]));
        } else if (op == "checker") {
            need(7);
            Mask m = shapeFrom(6);
            const double x0 = std::atof(t[3].c_str()) + dx, y0 = std::atof(t[4].c_str()) + dy,
                         size = std::atof(t[5].c_str());
            if (size <= 0) throw std::runtime_error("a checker's squares have a size");
            for (int y = 0; y < canvas.height; ++y)
                for (int x = 0; x < canvas.width; ++x) {
                    if (!m.at(x, y)) continue;
                    // floor keeps the squares even on both sides of the origin: with a size of 8,
                    // x - x0 = -3 belongs to square -1, where a cast would put it into square 0.
                    // For a negative odd sum the remainder is -1, which is still not 0, so the
                    // alternation holds.
                    long i = static_cast<long>(std::floor((x - x0) / size)),
                         j = static_cast<long>(std::floor((y - y0) / size));
                    uint8_t c = colourOf((i + j) % 2 == 0 ? t[1] : t[2]);
                    if (c != 255) canvas.set(x, y, c);
                }
        } else if (op == "frame") {
            need(3);
            paintMask(canvas, borderOf(shapeFrom(2)), colourOf(t[1]));
        } else if (op == "lit") {
            need(3);
            // A lone part, with a shallower relief than the 5 of an unscaled piece.
            paintShaded(canvas, {{Layer::Part, shapeFrom(2)}}, styleNamed(t[1], "lit"), 3.5, 1);
        } else if (op == "piece") {
            need(6);
            auto it = std::find_if(art_.pieces.begin(), art_.pieces.end(),
                                   [&](const PieceDef& p) { return p.name == t[1]; });
            if (it == art_.pieces.end()) throw std::runtime_error("no piece '" + t[1] + "'");
            // The piece's own offset adds to the icon's, and the scale applies to the piece alone.
            paintPiece(canvas, *it, styleNamed(t[2], "piece"),
                       {std::atof(t[3].c_str()) + dx, std::atof(t[4].c_str()) + dy,
                        std::atof(t[5].c_str())});
        } else if (op == "face") {
            need(2);
            if (t[1] != "raised" && t[1] != "pressed")
                throw std::runtime_error("a face is raised or pressed");
            paintFace(canvas, t[1] == "raised");
        } else if (op == "icon") {
            need(4);
            auto it = art_.icons.find(t[1]);
            if (it == art_.icons.end()) throw std::runtime_error("no icon '" + t[1] + "'");
            compose(canvas, it->second, dx + std::atoi(t[2].c_str()), dy + std::atoi(t[3].c_str()),
                    depth + 1);
        } else if (op == "wood") {
            need(6);
            paintWood(canvas, colourOf(t[1]), std::atoi(t[2].c_str()), std::atof(t[3].c_str()),
                      std::atof(t[4].c_str()), std::atof(t[5].c_str()));
        } else if (op == "lettering") {
            need(7);
            PixelFile file = readBitmapFile(art_.sourceDir + "/" + t[1]);
            int x0 = std::atoi(t[2].c_str()) + dx, y0 = std::atoi(t[3].c_str()) + dy;
            Mask m(canvas.width, canvas.height);
            for (int y = 0; y < file.height; ++y)
                for (int x = 0; x < file.width; ++x)
                    if (file.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                        m.set(x0 + x, y0 + y, true);
            Mask ring = dilate(m, 1);
            // Painted from the back to the front: shadow, outline, letters. A single letter pixel
            // at (10, 10) has its ring on 9 to 11 and its shadow on 11 to 13, so the shadow shows
            // at the lower right.
            paintMask(canvas, ring, colourOf(t[6]), 2, 2);
            paintMask(canvas, ring, colourOf(t[5]));
            paintMask(canvas, m, colourOf(t[4]));
        } else {
            throw std::runtime_error("unknown operation '" + op + "'");
        }
    }

    void renderGlyphs(Pictures& out) {
        // Gives all entries their size first, so that codes without a picture, such as 0, are
        // still valid 16 x 16 masks.
        for (Mask& g : out.glyphs) g = Mask(GlyphCell, GlyphCell);
        if (art_.fontFile.empty()) throw std::runtime_error("the sources name no font");
        const std::string path = art_.sourceDir + "/" + art_.fontFile;
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read " + path);
        std::string line;
        int lineNumber = 0;
        std::array<bool, 128> seen{};
        while (std::getline(in, line)) {
            ++lineNumber;
            if (line.rfind("glyph ", 0) != 0) continue;
            int code = std::atoi(line.c_str() + 6);
            // The range test comes first and guards the index into `seen`.
            if (code < 32 || code > 126 || seen[static_cast<size_t>(code)])
                throw std::runtime_error(path + ":" + std::to_string(lineNumber) +
                                         ": bad or repeated glyph code");
            seen[static_cast<size_t>(code)] = true;
            // The 16 rows must follow the glyph line directly. The number goes up before each
            // read, so an error names the row at fault, even when the file ends there.
            for (int y = 0; y < GlyphCell; ++y) {
                ++lineNumber;
                if (!std::getline(in, line) || line.size() != GlyphCell ||
                    line.find_first_not_of("#.") != std::string::npos)
                    throw std::runtime_error(path + ":" + std::to_string(lineNumber) +
                                             ": a glyph row is 16 of '#' and '.'");
                for (int x = 0; x < GlyphCell; ++x)
                    out.glyphs[static_cast<size_t>(code)].set(x, y,
                                                              line[static_cast<size_t>(x)] == '#');
            }
        }
        // All 95 codes from 32 to 126 are required, so a gap shows up here and not as a blank in
        // the game's text.
        for (int code = 32; code <= 126; ++code)
            if (!seen[static_cast<size_t>(code)])
                throw std::runtime_error(path + ": no glyph for code " + std::to_string(code));
        // The frames take codes 1 to 16, which the font cannot have filled, as its codes start at
        // 32.
        renderSpinner(out);
    }

    // Sixteen directions, clockwise from straight up, without trigonometry: the sines of
    // multiples of 22.5 degrees from their square-root forms.
    static void direction(int step, double& x, double& y) {
        const double s1 = std::sqrt(2 - std::sqrt(2.0)) / 2, s2 = std::sqrt(0.5),
                     s3 = std::sqrt(2 + std::sqrt(2.0)) / 2;
        const double sines[4] = {0, s1, s2, s3};
        const double cosines[4] = {1, s3, s2, s1};
        // Three quarters reuse the values of the first by swapping and negating them. Step 6 is
        // quarter 1, k = 2, so x = y = 0.707, pointing to the lower right; y grows downwards,
        // which is why straight up is (0, -1).
        int quarter = step / 4 % 4, k = step % 4;
        double sx = sines[k], cy = cosines[k];  // within the first quarter: right of up
        switch (quarter) {
            case 0: x = sx, y = -cy; break;
            case 1: x = cy, y = sx; break;
            case 2: x = -sx, y = cy; break;
            default: x = -cy, y = -sx; break;
        }
    }

    void renderSpinner(Pictures& out) {
        // The radius is 0 until a spinner line has been read.
        if (art_.spinnerRadius <= 0) throw std::runtime_error("the sources describe no spinner");
        // The centre is 8.0, the corner shared by the four middle pixels, so the ring is
        // symmetrical in the cell.
        const double c = GlyphCell / 2.0, r = art_.spinnerRadius;
        auto num = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, "%.4f", v);
            return std::string(b);
        };
        for (int frame = 1; frame <= 16; ++frame) {
            double x, y;
            direction(frame - 1, x, y);
            // Written as tokens because rasterise takes the same shape language as the sources.
            // The smaller circle is cut before the hand and the hub are added, which leaves a ring
            // 1.1 thick without cutting the hand. In frame 1 the hand ends at (8, 8 -
            // spinnerHand), in frame 5 at (8 + spinnerHand, 8).
            Tokens shape = {"circle",
                            num(c),
                            num(c),
                            num(r),
                            "cut",
                            "circle",
                            num(c),
                            num(c),
                            num(r - 1.1),
                            "add",
                            "line",
                            num(c),
                            num(c),
                            num(c + x * art_.spinnerHand),
                            num(c + y * art_.spinnerHand),
                            num(art_.spinnerWidth),
                            "add",
                            "circle",
                            num(c),
                            num(c),
                            "1.3"};
            out.glyphs[static_cast<size_t>(frame)] = rasterise(shape, GlyphCell, GlyphCell);
        }
    }

    const Art& art_;
};

}  // namespace

Pictures render(const Art& art) { return Renderer(art).run(); }

}  // namespace tavlo::artgen
