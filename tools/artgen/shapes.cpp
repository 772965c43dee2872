/*
 * Turns the tokens of a shape into a one-bit mask by supersampling. rasterise() reads one term at
 * a time through a Reader, reduces it to closed loops or a few numbers, and at once tests every
 * sample of the canvas against it. Terms therefore act in the order written: an add sets the
 * samples it covers, a cut clears them, and the rest stay as earlier terms left them. Only after
 * the last term are the samples counted into pixels. Malformed input throws std::runtime_error
 * from whichever step meets it.
 */
#include "tools/artgen/shapes.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tavlo::artgen {

namespace {

constexpr int Samples = 4;  // per pixel and direction

struct Point {
    double x, y;
};
using Loop = std::vector<Point>;

bool isNumber(const std::string& token) {
    // strtod reads nothing from an empty token and stops at its terminating zero, which the test
    // below would take for a number.
    if (token.empty()) return false;
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    // The whole token must be used up: "12" passes, "12a" does not.
    return end != nullptr && *end == 0;
}

// A cursor over the tokens, which it refers to and does not copy. word() and number() check for
// the end and throw; peek() does not, so done() must be asked first.
class Reader {
  public:
    explicit Reader(const std::vector<std::string>& tokens) : tokens_(tokens) {}
    bool done() const { return pos_ >= tokens_.size(); }
    const std::string& peek() const { return tokens_[pos_]; }
    std::string word() {
        if (done()) throw std::runtime_error("shape ends too early");
        return tokens_[pos_++];
    }
    double number() {
        if (done() || !isNumber(tokens_[pos_]))
            throw std::runtime_error("number expected in shape" +
                                     (done() ? std::string() : " at '" + tokens_[pos_] + "'"));
        return std::strtod(tokens_[pos_++].c_str(), nullptr);
    }
    bool numberNext() const { return !done() && isNumber(tokens_[pos_]); }
    // Takes the longest run of numbers, possibly none, and stops at the first word, which begins
    // the next term. The callers check the count.
    std::vector<double> numbers() {
        std::vector<double> values;
        while (numberNext()) values.push_back(number());
        return values;
    }

  private:
    const std::vector<std::string>& tokens_;
    size_t pos_ = 0;
};

// Even-odd test of one sample point against closed loops.
bool insideLoops(const std::vector<Loop>& loops, double x, double y) {
    // Counts the edges crossed by a ray going right from the point; an odd count means inside. In
    // a square from 0 to 4, the point (1, 1) crosses only the edge at x 4.
    bool inside = false;
    for (const Loop& loop : loops) {
        size_t n = loop.size();
        // j starts at the last point, so the edge back to the first is included and loops need not
        // repeat their first point.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = loop[i];
            const Point& b = loop[j];
            // Counting only one end of an edge as above makes a ray through a shared corner count
            // correctly. It also skips horizontal edges, which would divide by zero below.
            if ((a.y > y) != (b.y > y)) {
                double cross = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x < cross) inside = !inside;
            }
        }
    }
    return inside;
}

// Flattens an outline into one loop of points. M only adds a point, just like L, so a path cannot
// hold separate outlines. Numbers after a command's first set repeat that command.
Loop readPath(Reader& in) {
    Loop loop;
    Point current{0, 0};
    auto curve = [&](const std::vector<Point>& control, int steps) {
        // Starts at step 1 because the curve's first control point is the current point, which an
        // earlier command has already added. Three control points make a quadratic curve, four a
        // cubic one.
        for (int s = 1; s <= steps; ++s) {
            double t = static_cast<double>(s) / steps, u = 1 - t;
            Point p{};
            if (control.size() == 3) {
                p.x = u * u * control[0].x + 2 * u * t * control[1].x + t * t * control[2].x;
                p.y = u * u * control[0].y + 2 * u * t * control[1].y + t * t * control[2].y;
            } else {
                p.x = u * u * u * control[0].x + 3 * u * u * t * control[1].x +
                      3 * u * t * t * control[2].x + t * t * t * control[3].x;
                p.y = u * u * u * control[0].y + 3 * u * u * t * control[1].y +
                      3 * u * t * t * control[2].y + t * t * t * control[3].y;
            }
            loop.push_back(p);
        }
        current = control.back();
    };
    while (!in.done()) {
        const std::string& command = in.peek();
        if (command == "M" || command == "L") {
            in.word();
            do {
                // Braces evaluate their values from left to right, so x is read before y; function
                // arguments would not promise that order.
                current = {in.number(), in.number()};
                loop.push_back(current);
            } while (in.numberNext());
        } else if (command == "Q") {
            in.word();
            do {
                Point c{in.number(), in.number()};
                Point e{in.number(), in.number()};
                curve({current, c, e}, 10);
            } while (in.numberNext());
        } else if (command == "C") {
            in.word();
            do {
                Point c1{in.number(), in.number()};
                Point c2{in.number(), in.number()};
                Point e{in.number(), in.number()};
                curve({current, c1, c2, e}, 16);
            } while (in.numberNext());
        } else if (command == "Z") {
            in.word();
            break;
        } else {
            // An unknown word is left unread: it ends the path and is taken as the start of the
            // next term.
            break;
        }
    }
    return loop;
}

Loop pointsToLoop(const std::vector<double>& values) {
    if (values.size() < 6 || values.size() % 2 != 0)
        throw std::runtime_error("poly needs three or more points");
    Loop loop;
    for (size_t i = 0; i < values.size(); i += 2) loop.push_back({values[i], values[i + 1]});
    return loop;
}

// Walks the points backwards so that the outline goes on from its last point and returns on the
// other side without crossing itself. About axis 24, x 10 becomes 38. The count is taken first
// because the loop grows meanwhile.
void appendMirror(Loop& loop, double axis) {
    size_t n = loop.size();
    for (size_t i = n; i-- > 0;) loop.push_back({2 * axis - loop[i].x, loop[i].y});
}

}  // namespace

Mask rasterise(const std::vector<std::string>& tokens, int width, int height, Placement place) {
    const int sw = width * Samples, sh = height * Samples;
    std::vector<uint8_t> samples(static_cast<size_t>(sw * sh), 0);
    // Maps a sample's centre back to source coordinates, undoing the placement, so the scale must
    // not be 0. With dx 2 and scale 2, sample 10 lies at 2.625 on the canvas and at 0.3125 in the
    // source.
    auto sampleX = [&](int i) { return ((i + 0.5) / Samples - place.dx) / place.scale; };
    auto sampleY = [&](int j) { return ((j + 0.5) / Samples - place.dy) / place.scale; };

    Reader in(tokens);
    while (!in.done()) {
        bool cut = false;
        bool mirrored = false;
        double axis = 0;
        std::string kind = in.word();
        // The prefixes are read in a fixed order: add or cut first, then mirror, then the kind.
        if (kind == "add" || kind == "cut") {
            cut = kind == "cut";
            kind = in.word();
        }
        if (kind == "mirror") {
            mirrored = true;
            axis = in.number();
            kind = in.word();
        }

        // Each term answers whether a source point lies inside it.
        std::vector<Loop> loops;
        std::vector<double> v;
        // Polygon is the default, so the kinds that fill `loops` leave it alone; the others store
        // their numbers in `v`.
        enum { Polygon, Ellipse, Rect, Rounded, Stroke } type = Polygon;
        if (kind == "ellipse" || kind == "circle") {
            type = Ellipse;
            v = {in.number(), in.number(), in.number()};
            v.push_back(kind == "ellipse" ? in.number() : v[2]);
        } else if (kind == "rect") {
            type = Rect;
            v = {in.number(), in.number(), in.number(), in.number()};
        } else if (kind == "round") {
            type = Rounded;
            v = {in.number(), in.number(), in.number(), in.number(), in.number()};
        } else if (kind == "line") {
            type = Stroke;
            v = {in.number(), in.number(), in.number(), in.number(), in.number()};
        } else if (kind == "poly") {
            loops.push_back(pointsToLoop(in.numbers()));
        } else if (kind == "lathe") {
            double cx = in.number();
            std::vector<double> profile = in.numbers();
            if (profile.size() < 4 || profile.size() % 2 != 0)
                throw std::runtime_error("lathe needs two or more heights");
            Loop loop;
            // The profile holds pairs of height and half-width. It goes down the right side, then
            // up the left: CX 24 with 10 5 20 8 gives (29, 10), (32, 20), (16, 20), (19, 10).
            for (size_t i = 0; i < profile.size(); i += 2)
                loop.push_back({cx + profile[i + 1], profile[i]});
            for (size_t i = profile.size(); i >= 2; i -= 2)
                loop.push_back({cx - profile[i - 1], profile[i - 2]});
            loops.push_back(loop);
        } else if (kind == "path") {
            loops.push_back(readPath(in));
            // Checked before mirroring, so the drawn side alone needs three points.
            if (loops.back().size() < 3)
                throw std::runtime_error("path needs three or more points");
        } else {
            throw std::runtime_error("unknown shape '" + kind + "'");
        }
        if (mirrored) {
            if (loops.empty()) throw std::runtime_error("mirror applies to poly and path only");
            appendMirror(loops.back(), axis);
        }

        for (int j = 0; j < sh; ++j) {
            double y = sampleY(j);
            for (int i = 0; i < sw; ++i) {
                double x = sampleX(i);
                bool inside = false;
                switch (type) {
                    case Polygon: inside = insideLoops(loops, x, y); break;
                    case Ellipse: {
                        double ex = (x - v[0]) / v[2], ey = (y - v[1]) / v[3];
                        inside = ex * ex + ey * ey <= 1.0;
                        break;
                    }
                    // The right and bottom edges are left out, so rectangles that share an edge
                    // share no samples.
                    case Rect: inside = x >= v[0] && x < v[2] && y >= v[1] && y < v[3]; break;
                    case Rounded: {
                        // The nearest point of the rectangle shrunk by the radius lies within it.
                        double r = v[4];
                        // Clamps the point into the shrunk rectangle. Away from the corners one
                        // difference is 0 and the test passes; in a corner it becomes a circle of
                        // radius r.
                        double nx = x < v[0] + r ? v[0] + r : (x > v[2] - r ? v[2] - r : x);
                        double ny = y < v[1] + r ? v[1] + r : (y > v[3] - r ? v[3] - r : y);
                        inside = x >= v[0] && x < v[2] && y >= v[1] && y < v[3] &&
                                 (x - nx) * (x - nx) + (y - ny) * (y - ny) <= r * r;
                        break;
                    }
                    case Stroke: {
                        double ax = v[0], ay = v[1], bx = v[2], by = v[3], r = v[4] / 2;
                        double lx = bx - ax, ly = by - ay, len2 = lx * lx + ly * ly;
                        // Finds the nearest point of the segment, with t held to 0 to 1, which
                        // makes the ends round. A line of no length keeps t at 0 and draws a disc.
                        double t = len2 > 0 ? ((x - ax) * lx + (y - ay) * ly) / len2 : 0;
                        t = t < 0 ? 0 : (t > 1 ? 1 : t);
                        double px = ax + t * lx - x, py = ay + t * ly - y;
                        inside = px * px + py * py <= r * r;
                        break;
                    }
                }
                uint8_t& s = samples[static_cast<size_t>(j * sw + i)];
                if (inside) s = cut ? 0 : 1;
            }
        }
    }

    Mask mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int count = 0;
            for (int j = 0; j < Samples; ++j)
                for (int i = 0; i < Samples; ++i)
                    count += samples[static_cast<size_t>((y * Samples + j) * sw + x * Samples + i)];
            // With 16 samples to a pixel, 8 are enough to set it and 7 are not.
            mask.set(x, y, count * 2 >= Samples * Samples);
        }
    return mask;
}

}  // namespace tavlo::artgen
