// The committed pictures, read by the game's own loader: every file loads, has the size its
// place on the screen needs, fits the image store, shows in a paint program the colours the
// game shows, and the font's ink stays inside the advance widths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"

namespace tavlo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The build supplies this path as a macro. The tests read the directory but load from a copy, so
// nothing is written here.
const fs::path AssetsDir = TAVLO_ASSETS_DIR;

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// BMP fields are little-endian: the bytes 76 00 (hex) give 118. The shift binds tighter than the
// |, so only the second byte moves up.
uint32_t u16(const Bytes& b, size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); }
uint32_t u32(const Bytes& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

struct Size {
    uint16_t width, height;
};

// The size each named image must have for its place on the screen.
const std::map<std::string, Size> NamedSizes = {
    {"p_su.bmp", {72, 24}},     {"p_giu.bmp", {72, 24}},   {"p_sinv.bmp", {72, 24}},
    {"p_ginv.bmp", {72, 24}},   {"p_sann.bmp", {72, 24}},  {"p_gann.bmp", {72, 24}},
    {"p_srip.bmp", {72, 24}},   {"p_grip.bmp", {72, 24}},  {"p_spiu.bmp", {24, 24}},
    {"p_gpiu.bmp", {24, 24}},   {"p_smeno.bmp", {24, 24}}, {"p_gmeno.bmp", {24, 24}},
    {"v_txti.bmp", {8, 24}},    {"v_txtc.bmp", {8, 24}},   {"v_txtf.bmp", {8, 24}},
    {"v_logoi.bmp", {8, 8}},    {"v_logoc.bmp", {8, 8}},   {"v_logof.bmp", {8, 8}},
    {"bianca.bmp", {48, 48}},   {"nera.bmp", {48, 48}},    {"bre.bmp", {48, 48}},
    {"btorre.bmp", {48, 48}},   {"bregina.bmp", {48, 48}}, {"bcavallo.bmp", {48, 48}},
    {"balfiere.bmp", {48, 48}}, {"bpedone.bmp", {48, 48}}, {"nre.bmp", {48, 48}},
    {"ntorre.bmp", {48, 48}},   {"nregina.bmp", {48, 48}}, {"ncavallo.bmp", {48, 48}},
    {"nalfiere.bmp", {48, 48}}, {"npedone.bmp", {48, 48}},
};

// An unknown name fails the test but still answers slot 0, so the caller carries on and may report
// mismatches for that slot as well.
uint16_t slotOf(const std::string& file) {
    for (const NamedImage& image : ImageLoadOrder)
        if (file == image.fileName) return image.slot;
    ADD_FAILURE() << file << " is not an image the game loads";
    return 0;
}

// A pixel of a loaded 4-bit image, (0, 0) the picture's top-left.
uint8_t pixelOf(uint16_t slot, int x, int y) {
    const ImageEntry& e = display.images.store.directory[slot];
    const uint8_t* rows = storeBytes() + e.dataOffset;
    // Rows are stored bottom-up with two pixels to a byte, the left one in the high half. In a 48
    // x 48 image, pixel (3, 0) is in byte 47 * 24 + 1 = 1129, low half. Coordinates are not
    // checked against the image size.
    uint8_t byte = rows[(e.height - 1 - y) * (e.width / 2) + x / 2];
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}
// Whether a pixel of a loaded glyph is set.
bool inkOf(uint16_t slot, int x, int y) {
    const ImageEntry& e = display.images.store.directory[slot];
    const uint8_t* rows = storeBytes() + e.dataOffset;
    // Glyph rows take two bytes in the store, also bottom-up, with the leftmost pixel in the top
    // bit. For (10, 0) in a 16-row glyph that is byte 15 * 2 + 1 = 31, shifted right by 5.
    return (rows[(e.height - 1 - y) * 2 + x / 8] >> (7 - x % 8) & 1) != 0;
}

// Both corners belong to the rectangle, so 7 to 68 covers 62 columns.
bool allColour(uint16_t slot, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (pixelOf(slot, x, y) != colour) return false;
    return true;
}

// Loads the committed assets once, the way the game does at its first start, in a directory of
// its own so that the cache file lands there.
class AssetsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "tavlo-assets-XXXXXX").string();
        // mkdtemp overwrites the X's in place, which is why it gets the string's own buffer and
        // the finished name is read from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const auto& entry : fs::directory_iterator(AssetsDir))
            if (entry.path().extension() == ".bmp")
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        // The working directory belongs to the whole process, so it is put back once loading is
        // done.
        fs::path previous = fs::current_path();
        fs::current_path(dir_);
        platform::headless::reset();
        resetImages();
        failures_ = loadImages();
        // Has to run before the old directory returns, as the name is relative. A cache that was
        // not written counts as length 0, which the store test then reports.
        cacheLength_ = fs::exists("tavlo.dat") ? fs::file_size("tavlo.dat") : 0;
        fs::current_path(previous);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Static because the suite's set-up runs once, without a test object, and its results serve
    // every test.
    static fs::path dir_;
    static uint32_t failures_;
    static uintmax_t cacheLength_;
};
fs::path AssetsTest::dir_;
uint32_t AssetsTest::failures_;
uintmax_t AssetsTest::cacheLength_;

TEST_F(AssetsTest, TheDirectoryHoldsExactlyTheFilesTheGameLoads) {
    std::vector<std::string> expected;
    for (const auto& [name, size] : NamedSizes) expected.push_back(name);
    expected.push_back("v_logo.bmp");
    // Adds txt001.bmp to txt127.bmp. With the 32 named images and the logo that makes 160 files.
    for (int n = 1; n <= 127; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "txt%03d.bmp", n);
        expected.push_back(name);
    }
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(AssetsDir))
        if (entry.path().extension() == ".bmp") found.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so both lists are sorted. Comparing them whole
    // catches a stray file as well as a missing one.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

TEST_F(AssetsTest, EveryFileLoadsWithItsSizeAndTheStoreKeepsRoomToSpare) {
    // The fresh directory receives only .bmp files, so the first load finds no cache and counts
    // that one failure. A picture that failed as well would raise the number.
    EXPECT_EQ(failures_, 1u) << "only the missing cache may sound the error";
    uint32_t expectedBytes = 0;
    for (const auto& [file, size] : NamedSizes) {
        SCOPED_TRACE(file);
        const ImageEntry& e = display.images.store.directory[slotOf(file)];
        EXPECT_EQ(e.width, size.width);
        EXPECT_EQ(e.height, size.height);
        EXPECT_EQ(e.depth, 4);
        // Two pixels share a byte: a 72 x 24 button takes 36 * 24 = 864 bytes. The sum uses the
        // expected sizes, not the loaded ones, so it checks the store independently.
        expectedBytes += size.width / 2u * size.height;
    }
    // The logo is not in NamedSizes because its size is only bounded: at the limits it ends before
    // column 632 and row 270.
    const ImageEntry& logo = display.images.store.directory[SlotLogo];
    EXPECT_EQ(logo.depth, 4);
    EXPECT_EQ(logo.width % 8, 0);
    // Drawn at (424, 48): it must stay right of the board, inside the screen, above the boxes.
    EXPECT_LE(logo.width, 208);
    EXPECT_LE(logo.height, 222);
    expectedBytes += logo.width / 2u * logo.height;
    for (int n = 1; n <= GlyphCount; ++n) {
        SCOPED_TRACE(n);
        // A glyph's slot is the base plus its character code, so counting starts at 1, as in the
        // file names.
        const ImageEntry& e = display.images.store.directory[SlotGlyphBase + n];
        EXPECT_EQ(e.width, 16);
        EXPECT_EQ(e.height, 16);
        EXPECT_NE(e.depth, 4);
        // 16 rows of two bytes.
        expectedBytes += 32;
    }
    // Pixel data follows the directory without gaps, so padding between images or a picture stored
    // twice would break this equality.
    EXPECT_EQ(display.images.fillPosition, DirectorySize + expectedBytes);
    EXPECT_EQ(cacheLength_, display.images.fillPosition + CacheTrailerSize);
    // A tenth of the store stays free for later pictures.
    EXPECT_LE(expectedBytes, PixelAreaSize * 9u / 10u);
}

TEST_F(AssetsTest, HeadersArePlainAndPalettesShowTheScreenColours) {
    for (const auto& entry : fs::directory_iterator(AssetsDir)) {
        if (entry.path().extension() != ".bmp") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Bytes b = readBytes(entry.path());
        // The two BMP headers take 14 + 40 bytes and a two-colour palette 8 more. An assertion,
        // not an expectation, because the reads below would run past the end of a shorter file.
        ASSERT_GE(b.size(), 62u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(u32(b, 2), b.size());
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 30), 0u) << "uncompressed";
        const uint32_t width = u32(b, 18), height = u32(b, 22), bits = u16(b, 28);
        // A BMP marks top-down rows with a negative height, which shows only once the field is
        // read as signed.
        EXPECT_GT(static_cast<int32_t>(height), 0) << "bottom-up";
        // True only for names that begin with "txt", so v_txti.bmp and its neighbours are checked
        // as 4-bit pictures.
        if (entry.path().filename().string().rfind("txt", 0) == 0) {
            EXPECT_EQ(bits, 1u);
            EXPECT_EQ(width, 16u);
            EXPECT_EQ(u32(b, 10), 62u);
            // BMP rows are padded to four bytes, so the 16 pixels of a glyph row fill 4 bytes here
            // though they take 2 in the store.
            EXPECT_EQ(b.size(), 62u + 4 * height);
            // Clear bits show as the paper (light grey), set bits as the ink (black).
            EXPECT_EQ(Bytes(b.begin() + 54, b.begin() + 57), (Bytes{170, 170, 170}));
            // Palette entries are four bytes long, so the second starts at 58. Its fourth byte is
            // not compared.
            EXPECT_EQ(Bytes(b.begin() + 58, b.begin() + 61), (Bytes{0, 0, 0}));
            continue;
        }
        EXPECT_EQ(bits, 4u);
        EXPECT_EQ(width % 8, 0u);
        // 54 bytes of headers and 16 palette entries of four bytes.
        EXPECT_EQ(u32(b, 10), 118u);
        // A width divisible by 8 makes each row a multiple of four bytes already, so no padding is
        // counted: a 48 x 48 piece has 118 + 24 * 48 = 1270 bytes.
        EXPECT_EQ(b.size(), 118u + width / 2 * height);
        for (int i = 0; i < 16; ++i) {
            // The file numbers its colours differently from the screen. Entry i must hold the
            // colour of the screen index it maps to, or a paint program would show other colours
            // than the game.
            const platform::Rgb& vga = platform::VgaPalette[BmpColourMap[i]];
            // Palette bytes run blue, green, red, hence the descending offsets.
            EXPECT_EQ(b[54 + 4 * i + 2], vga.r) << "palette entry " << i;
            EXPECT_EQ(b[54 + 4 * i + 1], vga.g) << "palette entry " << i;
            EXPECT_EQ(b[54 + 4 * i + 0], vga.b) << "palette entry " << i;
        }
    }
}

TEST_F(AssetsTest, GlyphInkStaysWithinItsAdvance) {
    for (int code = 32; code <= 126; ++code) {
        SCOPED_TRACE(std::string(1, static_cast<char>(code)));
        const uint16_t slot = static_cast<uint16_t>(SlotGlyphBase + code);
        int ink = 0, beyond = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (inkOf(slot, x, y)) {
                    ++ink;
                    // An advance of n leaves columns 0 to n - 1 to the glyph; ink at column n
                    // would reach into the next character.
                    if (x >= GlyphAdvance[static_cast<uint8_t>(code)]) ++beyond;
                }
        EXPECT_EQ(beyond, 0);
        // Works both ways: the space must be blank, and every other printable character must have
        // some ink.
        EXPECT_EQ(ink > 0, code != ' ');
    }
}

TEST_F(AssetsTest, TheThinkingIndicatorHasSixteenDifferentFrames) {
    // Glyph codes 1 to 16 are the frames. Each of the 120 pairs is compared once, and the scan
    // stops at the first differing pixel.
    for (int a = 1; a <= 16; ++a)
        for (int b = a + 1; b <= 16; ++b) {
            bool differ = false;
            for (int y = 0; y < 16 && !differ; ++y)
                for (int x = 0; x < 16 && !differ; ++x)
                    differ = inkOf(static_cast<uint16_t>(SlotGlyphBase + a), x, y) !=
                             inkOf(static_cast<uint16_t>(SlotGlyphBase + b), x, y);
            EXPECT_TRUE(differ) << "frames " << a << " and " << b;
        }
}

TEST_F(AssetsTest, LabelsAndTextsLieOnLightGrey) {
    // Labels: 16 x 16 glyph cells from (7, 4) on the raised face, from (9, 6) on the pressed
    // one; the longest label, "Riparti", reaches 62 columns further.
    EXPECT_TRUE(allColour(SlotButtonRaised, 7, 4, 68, 19, 7));
    // The same rectangle as on the raised face, moved by two pixels each way.
    EXPECT_TRUE(allColour(SlotButtonPressed, 9, 6, 70, 21, 7));
    // Texts in boxes: glyph rows 5 to 20, from column 5 of the first piece on.
    EXPECT_TRUE(allColour(SlotTextBox, 5, 5, 7, 20, 7));
    // The second piece must be grey across its full width of 8, the third only up to column 4,
    // which leaves its last three columns free for other colours.
    EXPECT_TRUE(allColour(SlotTextBox + 1, 0, 5, 7, 20, 7));
    EXPECT_TRUE(allColour(SlotTextBox + 2, 0, 5, 4, 20, 7));
}

TEST_F(AssetsTest, PiecesStandOnOpaqueSquaresInTheirOwnColours) {
    // Counts the pixels of a 48 x 48 image that match a listed colour. A colour listed twice would
    // count twice.
    auto count = [](uint16_t slot, std::initializer_list<uint8_t> colours) {
        int n = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                for (uint8_t c : colours) n += pixelOf(slot, x, y) == c;
        return n;
    };
    // A square holding the key colour would have holes, since that colour marks where a piece lets
    // the square show.
    for (uint16_t square : {SlotLightSquare, SlotDarkSquare})
        EXPECT_EQ(count(square, {KeyColour}), 0);
    for (uint16_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const uint16_t white = static_cast<uint16_t>(SlotWhitePieces + i);
        const uint16_t black = static_cast<uint16_t>(SlotBlackPieces + i);
        // The square shows around each piece.
        EXPECT_EQ(pixelOf(white, 0, 0), KeyColour);
        EXPECT_EQ(pixelOf(black, 47, 47), KeyColour);
        // The body is whatever is not key colour, out of 2304 pixels.
        const int whiteBody = 48 * 48 - count(white, {KeyColour});
        const int blackBody = 48 * 48 - count(black, {KeyColour});
        EXPECT_GT(whiteBody, 150);
        EXPECT_GT(blackBody, 150);
        // Doubling the count asks for more than half: a body of 800 pixels needs at least 401 in
        // these two colours, leaving the rest for outlines and shading.
        EXPECT_GT(count(white, {15, 7}) * 2, whiteBody) << "white pieces are light";
        EXPECT_GT(count(black, {0, 8}) * 2, blackBody) << "black pieces are dark";
    }
}

}  // namespace
}  // namespace tavlo
