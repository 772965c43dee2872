// Reading the .art sources into an Art description.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/artgen/art.h"

namespace tavlo::artgen {

namespace {

// Turns the .art files of a directory into one Art value. readArt lists and sorts the files and
// runs a Parser over each; the Parser has readLines split the file into numbered, tokenised lines
// and then walks them with one cursor, pos_, which the block readers share and move forward. A
// block reader starts with the cursor on the block's first line and leaves it on its last, so run
// can simply step on. Names of styles, icons and pieces are stored unresolved, which lets a block
// refer to one defined in a later file.
struct Line {
    int number;
    std::string text;  // as written
    Tokens tokens;     // without the comment
};

// A '#' inside a word belongs to the word: "a#b" is one token, while "a #b" gives just "a".
Tokens tokenise(const std::string& text) {
    std::string clean;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) break;
        clean += text[i];
    }
    Tokens tokens;
    std::istringstream in(clean);
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

std::vector<Line> readLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    std::string pending;
    int pendingStart = 0;
    while (std::getline(in, text)) {
        ++number;
        // The carriage return has to go first, or a '\' before it would not be seen as the last
        // character.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (!text.empty() && text.back() == '\\') {
            if (pending.empty()) pendingStart = number;
            pending += text.substr(0, text.size() - 1) + " ";
            continue;
        }
        if (!pending.empty()) {
            text = pending + text;
            pending.clear();
            lines.push_back({pendingStart, text, tokenise(text)});
        } else {
            lines.push_back({number, text, tokenise(text)});
        }
    }
    return lines;
}

// Holds one file's lines and a reference to the Art being filled, so successive parsers add to the
// same value. lines_ does not change after construction, which keeps references to a line's tokens
// valid while pos_ moves on.
class Parser {
  public:
    Parser(const std::string& path, Art& art) : path_(path), art_(art), lines_(readLines(path)) {}

    void run() {
        // next stops on lines that have tokens, so t[0] exists.
        while (next()) {
            const Tokens& t = line().tokens;
            const std::string& what = t[0];
            if (what == "style")
                readStyle();
            else if (what == "piece")
                readPiece();
            else if (what == "pieceset") {
                // The counts given to need include the keyword: 3 stands for "pieceset", the
                // prefix and the style.
                need(3);
                art_.pieceSets.emplace_back(t[1], t[2]);
            } else if (what == "icon") {
                need(2);
                // An icon has no size of its own, hence 0 x 0; it is drawn on the canvas of
                // whatever uses it. A second icon of the same name replaces the first.
                Composition c{t[1], 0, 0, readOps()};
                art_.icons[c.name] = c;
            } else if (what == "image") {
                need(4);
                // The sizes are converted before readOps moves the cursor, so a bad number is
                // reported at the image's own line.
                Composition c{t[1], integer(t[2]), integer(t[3]), {}};
                c.ops = readOps();
                art_.images.push_back(c);
            } else if (what == "pixmap")
                readPixmap();
            else if (what == "font") {
                need(2);
                art_.fontFile = t[1];
            } else if (what == "spinner") {
                need(4);
                art_.spinnerRadius = real(t[1]);
                art_.spinnerHand = real(t[2]);
                art_.spinnerWidth = real(t[3]);
            } else
                fail("unknown block '" + what + "'");
        }
    }

  private:
    // Moves to the next line that has tokens; false at the end of the file.
    bool next() {
        while (++pos_ < lines_.size())
            if (!lines_[pos_].tokens.empty()) return true;
        return false;
    }
    const Line& line() const { return lines_[pos_]; }
    [[noreturn]] void fail(const std::string& why) const {
        // When the lines have run out, the cursor is past the end and the count of joined lines
        // serves as the number.
        int number = pos_ < lines_.size() ? lines_[pos_].number : static_cast<int>(lines_.size());
        throw std::runtime_error(path_ + ":" + std::to_string(number) + ": " + why);
    }
    void need(size_t count) const {
        if (line().tokens.size() < count) fail("too few values");
    }
    int integer(const std::string& s) const {
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so anything but the terminator there
        // means trailing text: "12x" is refused.
        if (*end != 0) fail("'" + s + "' is not a whole number");
        return static_cast<int>(v);
    }
    double real(const std::string& s) const {
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        if (*end != 0) fail("'" + s + "' is not a number");
        return v;
    }
    uint8_t colour(const std::string& s) const {
        if (s == "key") return Key;
        int v = integer(s);
        // 255 passes beside 0 to 15 because it means "none"; 16 or -1 fails.
        if (v != 255 && (v < 0 || v > 15)) fail("colour " + s + " is not 0 to 15");
        return static_cast<uint8_t>(v);
    }

    void readStyle() {
        need(2);
        Style style;
        const Tokens& t = line().tokens;
        // The keyword and the name make two tokens and each setting adds two, so "style oak dark
        // 6" has 4. The even count also keeps t[i + 1] in range below.
        if (t.size() % 2 != 0) fail("style values come in pairs");
        for (size_t i = 2; i < t.size(); i += 2) {
            const std::string& k = t[i];
            const std::string& v = t[i + 1];
            if (k == "dark")
                style.dark = colour(v);
            else if (k == "mid")
                style.mid = colour(v);
            else if (k == "light")
                style.light = colour(v);
            else if (k == "midfrom")
                style.midFrom = real(v);
            else if (k == "lightfrom")
                style.lightFrom = real(v);
            else if (k == "outline")
                style.outline = colour(v);
            else if (k == "seam")
                style.seam = colour(v);
            else if (k == "rim")
                style.rim = colour(v);
            else if (k == "rimfrom")
                style.rimFrom = real(v);
            else if (k == "detail")
                style.detail = colour(v);
            else if (k == "glint")
                style.glint = colour(v);
            else if (k == "dither")
                style.dither = real(v);
            else
                fail("unknown style value '" + k + "'");
        }
        // Settings the line leaves out keep the defaults of Style. A repeated name replaces the
        // earlier style as a whole rather than merging with it.
        art_.styles[t[1]] = style;
    }

    void readPiece() {
        need(2);
        PieceDef piece{line().tokens[1], {}};
        while (true) {
            if (!next()) fail("piece without end");
            const Tokens& t = line().tokens;
            if (t[0] == "end") break;
            // The layer starts as a Part, so a "part" line needs no branch of its own and merely
            // has to pass the last check.
            Layer layer{Layer::Part, Tokens(t.begin() + 1, t.end())};
            if (t[0] == "detail")
                layer.kind = Layer::Detail;
            else if (t[0] == "glint")
                layer.kind = Layer::Glint;
            else if (t[0] != "part")
                fail("a piece holds part, detail and glint lines");
            if (layer.shape.empty()) fail("shape expected");
            piece.layers.push_back(layer);
        }
        art_.pieces.push_back(piece);
    }

    std::vector<Tokens> readOps() {
        std::vector<Tokens> ops;
        while (true) {
            if (!next()) fail("block without end");
            if (line().tokens[0] == "end") return ops;
            ops.push_back(line().tokens);
            // The extra last token has to be taken off again before the values are read; compose
            // in the renderer does that.
            ops.back().push_back("@" + path_ + ":" +
                                 std::to_string(line().number));  // where, for errors
        }
    }

    void readPixmap() {
        need(4);
        Pixmap map{line().tokens[1], integer(line().tokens[2]), integer(line().tokens[3]), {}, {}};
        while (true) {
            // Steps line by line instead of calling next, which would pass over a line without
            // tokens once the rows have begun.
            if (++pos_ >= lines_.size()) fail("pixmap without end");
            const Line& l = line();
            if (l.tokens.empty() && map.rows.empty()) continue;
            if (!l.tokens.empty() && l.tokens[0] == "end" && l.tokens.size() == 1) break;
            if (!l.tokens.empty() && l.tokens[0] == "legend") {
                // "legend" plus pairs is an odd count: "legend . key x 0" has 5 tokens.
                if (l.tokens.size() % 2 != 1)
                    fail("legend holds pairs of a character and a colour");
                for (size_t i = 1; i < l.tokens.size(); i += 2) {
                    if (l.tokens[i].size() != 1) fail("legend characters are single characters");
                    map.legend[l.tokens[i][0]] = colour(l.tokens[i + 1]);
                }
                continue;
            }
            // Rows come from the text as written, because the tokens lose everything from a
            // comment sign on. A blank line survives both trims: erasing up to npos empties it,
            // and npos + 1 is 0.
            std::string row = l.text;
            row.erase(0, row.find_first_not_of(" \t"));
            row = row.substr(0, row.find_last_not_of(" \t") + 1);
            if (static_cast<int>(row.size()) != map.width)
                fail("row is not " + std::to_string(map.width) + " wide");
            // Together with the width and height checks this lets the renderer index rows and look
            // up the legend without further tests.
            for (char c : row)
                if (!map.legend.count(c))
                    fail(std::string("character '") + c + "' is not in the legend");
            map.rows.push_back(row);
        }
        if (static_cast<int>(map.rows.size()) != map.height)
            fail("pixmap does not have " + std::to_string(map.height) + " rows");
        art_.pixmaps.push_back(map);
    }

    std::string path_;
    Art& art_;
    std::vector<Line> lines_;
    size_t pos_ = static_cast<size_t>(-1);
};

}  // namespace

Art readArt(const std::string& sourceDir) {
    Art art;
    art.sourceDir = sourceDir;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir))
        if (entry.path().extension() == ".art") files.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting makes the result repeatable where order
    // counts, as when two files define the same style or icon.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error("no .art sources in " + sourceDir);
    for (const std::string& file : files) Parser(file, art).run();
    return art;
}

}  // namespace tavlo::artgen
