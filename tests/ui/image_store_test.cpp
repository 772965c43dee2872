#include "ui/image_store.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

#include "platform/headless/headless.h"
#include "tests/ui/ui_fixture.h"
#include "ui/display.h"

namespace tavlo::test {
namespace {

namespace headless = platform::headless;

Bytes storeCopy(size_t length) { return Bytes(storeBytes(), storeBytes() + length); }

Bytes withField(Bytes bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
}

Bytes withField32(Bytes bytes, size_t at, uint32_t value) {
    return withField(withField(std::move(bytes), at, static_cast<uint16_t>(value)), at + 2,
                     static_cast<uint16_t>(value >> 16));
}

// Where each slot's pixels must lie after loading everything but `skip`, in load order.
std::vector<uint16_t> expectedOffsets(const std::vector<uint16_t>& skip, uint32_t& end) {
    std::vector<uint16_t> offsets(ImageSlotCount, 0);
    uint32_t at = DirectorySize;
    auto place = [&](uint16_t slot) {
        for (uint16_t s : skip)
            if (s == slot) return;
        offsets[slot] = static_cast<uint16_t>(at);
        at += fixtureImageBytes(slot);
    };
    for (const NamedImage& image : ImageLoadOrder) place(image.slot);
    for (uint16_t n = GlyphCount; n >= 1; --n) place(static_cast<uint16_t>(SlotGlyphBase + n));
    end = at;
    return offsets;
}

bool entryIsEmpty(uint16_t slot) {
    const ImageEntry& e = display.images.store.directory[slot];
    return e.width == 0 && e.height == 0 && e.depth == 0 && e.reserved == 0 && e.dataOffset == 0;
}

using ImageStoreTest = DisplayTest;

TEST_F(ImageStoreTest, FirstStartLoadsEveryBmpInOrderAndWritesTheCache) {
    TempCwd cwd;
    writeAssets();
    EXPECT_EQ(loadImages(), 1u);  // the missing cache

    EXPECT_TRUE(headless::tones().empty());  // the caller sounds the failures
    uint32_t end = 0;
    std::vector<uint16_t> offsets = expectedOffsets({}, end);
    for (uint16_t slot = 0; slot < ImageSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        if (slot == 2 || slot == 3 || slot == 14 || slot == SlotGlyphBase) {
            EXPECT_TRUE(entryIsEmpty(slot));
            continue;
        }
        const ImageEntry& e = display.images.store.directory[slot];
        EXPECT_EQ(e.dataOffset, offsets[slot]);
        EXPECT_EQ(e.depth, slot > SlotGlyphBase ? 1 : 4);
        EXPECT_EQ(e.reserved, 0);
    }
    // The glyph of code n in slot 36 + n, its bottom row stored first.
    const ImageEntry& a = display.images.store.directory[SlotGlyphBase + 'A'];
    for (int y = 0; y < 8; ++y) {
        const uint8_t* row = storeBytes() + a.dataOffset + 2 * (7 - y);
        EXPECT_EQ(row[0] << 8 | row[1], fixtureGlyphRow('A', y)) << y;
    }
    // Bishop before knight, the dark square just before the black pieces.
    EXPECT_LT(display.images.store.directory[28].dataOffset,
              display.images.store.directory[27].dataOffset);
    EXPECT_EQ(display.images.store.directory[30].dataOffset,
              display.images.store.directory[23].dataOffset + 1152);

    EXPECT_EQ(display.images.fillPosition, end);
    // The store's bytes, then the trailer: its tag and the length of what it signs.
    Bytes cache = readFile("tavlo.dat");
    ASSERT_EQ(cache.size(), end + CacheTrailerSize);
    EXPECT_EQ(Bytes(cache.begin(), cache.begin() + end), storeCopy(end));
    EXPECT_EQ(Bytes(cache.begin() + end, cache.begin() + end + 8),
              withField32(Bytes{'T', 'V', 'L', '1', 0, 0, 0, 0}, 4, end));
}

TEST_F(ImageStoreTest, SecondStartReadsOnlyTheCache) {
    TempCwd cwd;
    writeAssets();
    loadImages();
    const Bytes first = storeCopy(ImageStoreSize);
    const Bytes cache = readFile("tavlo.dat");

    // Without the BMP files the store can only come from the cache.
    for (const auto& file : std::filesystem::directory_iterator(cwd.path())) {
        if (file.path().extension() == ".bmp") std::filesystem::remove(file.path());
    }
    resetDisplay();
    EXPECT_EQ(loadImages(), 0u);
    EXPECT_EQ(storeCopy(ImageStoreSize), first);
    EXPECT_EQ(display.images.fillPosition, DirectorySize);
    EXPECT_EQ(readFile("tavlo.dat"), cache);
}

// The installed game: pictures from their own folder, the cache beside the user's files.
TEST_F(ImageStoreTest, PicturesFromTheirFolderAndTheCacheInTheCurrentDirectory) {
    TempCwd cwd;
    std::filesystem::create_directories("pictures");
    std::filesystem::create_directory("data");
    std::filesystem::current_path("pictures");
    writeAssets();
    std::filesystem::current_path("../data");
    const std::string folder = cwd.path() + "/pictures";
    ASSERT_TRUE(setPictureFolder(folder.c_str()));
    EXPECT_TRUE(imagesAvailable());  // the folder stays through the check
    EXPECT_EQ(loadImages(), 1u);     // only the missing cache
    EXPECT_EQ(display.images.store.directory[SlotLogo].width, 64);
    EXPECT_TRUE(fileExists("tavlo.dat"));
    EXPECT_FALSE(fileExists(folder + "/tavlo.dat"));

    // Back to the current directory, which holds no pictures.
    std::filesystem::remove("tavlo.dat");
    resetDisplay();
    EXPECT_FALSE(imagesAvailable());
    // A folder whose files' paths would not fit is refused and changes nothing.
    ASSERT_TRUE(setPictureFolder(folder.c_str()));
    EXPECT_FALSE(setPictureFolder(std::string(PictureFolderSize, 'a').c_str()));
    EXPECT_TRUE(imagesAvailable());
}

TEST_F(ImageStoreTest, FourBitRowsAreStoredBottomFirstThroughTheColourMap) {
    TempCwd cwd;
    const uint8_t top[8] = {1, 7, 8, 15, 0, 2, 3, 4};
    const uint8_t bottom[8] = {5, 6, 9, 10, 11, 12, 13, 14};
    writeFile("pic.bmp", bmp4(8, 2, [&](int x, int y) { return y == 0 ? top[x] : bottom[x]; }));
    display.images.fillPosition = DirectorySize;
    EXPECT_EQ(loadBmp("pic.bmp", 40), BmpStatus::Loaded);
    const ImageEntry& e = display.images.store.directory[40];
    EXPECT_EQ(e.width, 8);
    EXPECT_EQ(e.height, 2);
    EXPECT_EQ(e.depth, 4);
    EXPECT_EQ(e.dataOffset, DirectorySize);
    EXPECT_EQ(display.images.fillPosition, DirectorySize + 8);
    // Index 1 -> 4, 7 -> 8, 8 -> 7, 15 -> 15; the bottom row comes first.
    const Bytes expected = {0x53, 0xCA, 0xE9, 0xDB, 0x48, 0x7F, 0x02, 0x61};
    EXPECT_EQ(Bytes(storeBytes() + DirectorySize, storeBytes() + DirectorySize + 8), expected);
}

TEST_F(ImageStoreTest, ImageSizesInTheStore) {
    TempCwd cwd;
    writeFile("square.bmp", bmp4(48, 48, [](int, int) { return 2; }));
    writeFile("glyph.bmp", bmp1(10, [](int y) { return static_cast<uint16_t>(0xA500 + y); }));
    display.images.fillPosition = DirectorySize;
    loadBmp("square.bmp", 22);
    EXPECT_EQ(display.images.fillPosition, DirectorySize + 1152);
    loadBmp("glyph.bmp", 100);
    EXPECT_EQ(display.images.fillPosition, DirectorySize + 1152 + 20);
    // Of each padded 4-byte row, the first two bytes, bits as in the file.
    const uint8_t* glyph = storeBytes() + display.images.store.directory[100].dataOffset;
    EXPECT_EQ(glyph[0], 0xA5);
    EXPECT_EQ(glyph[1], 9);  // the bottom row
    EXPECT_EQ(glyph[18], 0xA5);
    EXPECT_EQ(glyph[19], 0);
}

TEST_F(ImageStoreTest, PixelsAreReadFromTheHeaderOffsetWhateverElseItSays) {
    TempCwd cwd;
    Bytes file = bmp4(8, 1, [](int x, int) { return static_cast<uint8_t>(x); });
    file = withField32(file, 2, 0);                    // file size
    file = withField(file, 26, 7);                     // planes
    file = withField32(file, 34, 0xFFFFFFFF);          // image size
    file = withField32(file, 46, 0xFFFFFFFF);          // colours used
    file = withField32(file, 50, 300);                 // important colours
    for (size_t i = 54; i < 118; ++i) file[i] = 0xEE;  // palette
    writeFile("odd.bmp", file);
    // The same picture with a larger information header and its data moved to byte 200.
    Bytes moved = withField32(withField(file, 10, 200), 14, 124);
    moved.insert(moved.begin() + 118, 82, 0x11);
    writeFile("moved.bmp", moved);

    display.images.fillPosition = DirectorySize;
    EXPECT_EQ(loadBmp("odd.bmp", 40), BmpStatus::Loaded);
    EXPECT_EQ(loadBmp("moved.bmp", 41), BmpStatus::Loaded);
    const uint8_t* a = storeBytes() + display.images.store.directory[40].dataOffset;
    const uint8_t* b = storeBytes() + display.images.store.directory[41].dataOffset;
    EXPECT_EQ(Bytes(a, a + 4), (Bytes{0x04, 0x26, 0x15, 0x38}));
    EXPECT_EQ(Bytes(b, b + 4), Bytes(a, a + 4));
}

// A partial set of pictures is never cached: every start loads the BMP files again, and a
// picture put back is found at once.
TEST_F(ImageStoreTest, MissingBmpFilesLeaveEmptySlotsAndNoCache) {
    TempCwd cwd;
    const std::vector<uint16_t> skip = {SlotWhitePieces, SlotLogo, SlotGlyphBase + 14};
    writeAssets(skip);
    uint32_t end = 0;
    std::vector<uint16_t> offsets = expectedOffsets(skip, end);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        resetDisplay();
        EXPECT_EQ(loadImages(), 1u + skip.size());
        for (uint16_t slot : skip) EXPECT_TRUE(entryIsEmpty(slot)) << slot;
        EXPECT_EQ(display.images.store.directory[25].dataOffset, offsets[25]);
        EXPECT_EQ(display.images.fillPosition, end);
        EXPECT_FALSE(fileExists("tavlo.dat"));
    }

    writeAssets();
    resetDisplay();
    EXPECT_EQ(loadImages(), 1u);
    EXPECT_EQ(display.images.store.directory[SlotLogo].width, 64);
    EXPECT_TRUE(fileExists("tavlo.dat"));
}

TEST_F(ImageStoreTest, NoBmpFilesAtAll) {
    TempCwd cwd;
    EXPECT_EQ(loadImages(), 1u + NamedImageCount + GlyphCount);
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

// Whether the game has any picture to show, asked before it opens its window.
TEST_F(ImageStoreTest, ImagesAvailableOnlyWithAPictureToShow) {
    Bytes goodCache;
    {
        TempCwd cwd;
        writeAssets();
        loadImages();
        goodCache = readFile("tavlo.dat");
    }
    const struct {
        const char* name;
        std::function<void()> files;
        bool available;
    } cases[] = {
        {"NothingAtAll", [] {}, false},
        {"OnlyTheLastGlyph", [] { writeFile("txt001.bmp", bmp1(8, [](int) { return 1; })); }, true},
        {"OnlyATrustedCache", [&] { writeFile("tavlo.dat", goodCache); }, true},
        {"OnlyAZeroFilledCache", [] { writeFile("tavlo.dat", Bytes(DirectorySize, 0)); }, false},
        {"OnlyFilesThatAreNoBmp",
         [] {
             writeFile("p_su.bmp", Bytes(200, 0));
             writeFile("txt065.bmp", Bytes{'B', 'M'});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempCwd cwd;
        resetDisplay();
        c.files();
        const auto files = std::distance(std::filesystem::directory_iterator(cwd.path()), {});
        EXPECT_EQ(imagesAvailable(), c.available);
        // Nothing is kept or written: the game loads its pictures as usual afterwards.
        EXPECT_EQ(storeCopy(ImageStoreSize), Bytes(ImageStoreSize, 0));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cwd.path()), {}), files);
    }
}

TEST_F(ImageStoreTest, ACacheThatCannotBeWrittenSoundsAndTheImagesStay) {
    TempCwd cwd;
    writeAssets();
    std::filesystem::create_directory("tavlo.dat");
    EXPECT_EQ(loadImages(), 2u);  // reading and writing the cache
    EXPECT_EQ(display.images.store.directory[SlotLogo].width, 64);
}

// A bad file loaded over a slot that already holds an image: refused with one error sound,
// the slot and fillPosition as they were.
struct BadBmp {
    const char* name;
    std::function<Bytes()> file;  // empty: no file
};
void PrintTo(const BadBmp& bmp, std::ostream* out) { *out << bmp.name; }

Bytes padded(Bytes bytes, size_t extra) {
    bytes.resize(bytes.size() + extra, 0x77);
    return bytes;
}

Bytes good4() {
    return bmp4(16, 4, [](int x, int y) { return static_cast<uint8_t>(x + y); });
}
Bytes good1() {
    return bmp1(4, [](int) { return 0xFFFF; });
}
Bytes withSignature(Bytes bytes, char first, char second) {
    bytes[0] = static_cast<uint8_t>(first);
    bytes[1] = static_cast<uint8_t>(second);
    return bytes;
}

class BadBmpTest : public DisplayTest, public ::testing::WithParamInterface<BadBmp> {};

TEST_P(BadBmpTest, IsRefusedAndLeavesTheSlotAsItWas) {
    TempCwd cwd;
    writeFile("before.bmp", bmp4(48, 48, [](int, int) { return 5; }));
    display.images.fillPosition = DirectorySize;
    loadBmp("before.bmp", SlotWhitePieces);
    const ImageEntry before = display.images.store.directory[SlotWhitePieces];
    const uint16_t fill = display.images.fillPosition;
    const Bytes directory = storeCopy(DirectorySize);
    const Bytes loaded = Bytes(storeBytes() + DirectorySize, storeBytes() + fill);
    headless::clearTones();

    if (GetParam().file) writeFile("bad.bmp", GetParam().file());
    EXPECT_EQ(loadBmp("bad.bmp", SlotWhitePieces), BmpStatus::Refused);

    EXPECT_EQ(std::memcmp(&display.images.store.directory[SlotWhitePieces], &before, sizeof before),
              0);
    EXPECT_EQ(display.images.fillPosition, fill);
    EXPECT_EQ(storeCopy(DirectorySize), directory);
    EXPECT_EQ(Bytes(storeBytes() + DirectorySize, storeBytes() + fill), loaded);
}

// Apart from the missing and cut-short files, each case is a file that loads with one header
// field changed, or a sound BMP that the store cannot hold as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBmpTest,
    ::testing::Values(
        BadBmp{"Missing", nullptr}, BadBmp{"Empty", [] { return Bytes{}; }},
        BadBmp{"HeaderCutShort",
               [] {
                   Bytes b = good4();
                   b.resize(BmpHeaderSize - 1);
                   return b;
               }},
        BadBmp{"FourBitRowsCutShort",
               [] {
                   Bytes b = good4();
                   b.erase(b.end() - 3, b.end());
                   return b;
               }},
        BadBmp{"OneBitRowsCutShort",
               [] {
                   Bytes b = good1();
                   b.pop_back();
                   return b;
               }},
        BadBmp{"SignatureBA", [] { return withSignature(good4(), 'B', 'A'); }},
        BadBmp{"SignatureXM", [] { return withSignature(good1(), 'X', 'M'); }},
        BadBmp{"RunLengthCompressed", [] { return withField32(good4(), 30, 2); }},
        BadBmp{"CompressionInItsHighHalf", [] { return withField32(good4(), 30, 0x10000); }},
        BadBmp{"Depth8", [] { return withField(good4(), 28, 8); }},
        BadBmp{"Depth24", [] { return withField(good4(), 28, 24); }},
        BadBmp{"Depth0", [] { return withField(good1(), 28, 0); }},
        BadBmp{"DepthWithAHighByte", [] { return withField(good4(), 28, 0x0104); }},
        BadBmp{"WidthBeyond16Bits", [] { return withField32(good4(), 18, 0x10010); }},
        BadBmp{"OneBitWidthBeyond16Bits", [] { return withField32(good1(), 18, 0x10010); }},
        BadBmp{"HeightBeyond16Bits",  // its low half, 48, matches the rows in the file
               [] { return withField32(bmp1(48, [](int y) { return y; }), 22, 65584); }},
        BadBmp{"HeightZero", [] { return withField(good4(), 22, 0); }},
        BadBmp{"HeightNegative", [] { return withField32(good4(), 22, 0xFFFFFFFC); }},  // -4
        BadBmp{"WidthZero", [] { return withField(good4(), 18, 0); }},
        BadBmp{"FourBitWidthNotAMultipleOf8",  // its rows are padded, which the loader cannot skip
               [] { return bmp4(12, 4, [](int x, int) { return static_cast<uint8_t>(x); }); }},
        BadBmp{"FourBitRowWiderThanTheBuffer",
               [] { return padded(withField(withField(good4(), 18, 2568), 22, 1), 1300); }},
        BadBmp{"OneBitNarrowerThan16", [] { return padded(withField(good1(), 18, 8), 16); }},
        BadBmp{"OneBitWiderThan16", [] { return padded(withField(good1(), 18, 32), 16); }},
        BadBmp{"OneBitRowNarrowerThanItsTwoBytes", [] { return withField(good1(), 18, 4); }},
        BadBmp{"OneBitRowWiderThanTheBuffer",
               [] { return padded(withField(withField(good1(), 18, 5124), 22, 1), 1300); }},
        BadBmp{"PixelsBeyondTheStore",
               [] { return padded(withField(withField(good4(), 18, 400), 22, 300), 60000); }},
        BadBmp{"PixelOffsetPastTheEnd", [] { return withField(good4(), 10, 0xFF00); }},
        BadBmp{"PixelOffsetBeyond16Bits",  // its low half, 118, is where the pixels are
               [] { return withField32(good4(), 10, 0x10076); }},
        BadBmp{"PixelOffsetInsideTheHeaders", [] { return withField(good4(), 10, 30); }},
        BadBmp{"PixelOffsetInsideALargerHeader", [] { return withField32(good4(), 14, 124); }},
        BadBmp{"InformationHeaderTooSmall", [] { return withField32(good4(), 14, 12); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageStoreTest, ImagesUpToTheLimitsAreAccepted) {
    TempCwd cwd;
    // A 4-bit row of exactly 1 280 bytes.
    writeFile("wide.bmp", bmp4(2560, 1, [](int x, int) { return static_cast<uint8_t>(x); }));
    display.images.fillPosition = DirectorySize;
    loadBmp("wide.bmp", 40);
    EXPECT_EQ(display.images.fillPosition, DirectorySize + 1280);

    // An image that ends exactly at the end of the store; then nothing more fits.
    writeFile("square.bmp", bmp4(48, 48, [](int, int) { return 2; }));
    display.images.fillPosition = ImageStoreSize - 1152;
    loadBmp("square.bmp", 41);
    EXPECT_EQ(display.images.fillPosition, ImageStoreSize);
    EXPECT_EQ(display.images.store.pixels[PixelAreaSize - 1], 0x22);
    EXPECT_EQ(loadBmp("square.bmp", 42), BmpStatus::Refused);
    EXPECT_EQ(display.images.fillPosition, ImageStoreSize);
    EXPECT_TRUE(entryIsEmpty(42));
}

// A cache file that this program did not write whole, or that does not hold what its directory
// describes, is treated as missing: one failure, the images come from the BMP files, and the
// cache is written again.
struct BadCache {
    const char* name;
    std::function<void(Bytes&)> spoil;
};
void PrintTo(const BadCache& cache, std::ostream* out) { *out << cache.name; }

void setEntry(Bytes& cache, uint16_t slot, size_t field, uint16_t value) {
    cache = withField(cache, slot * sizeof(ImageEntry) + field, value);
}

class BadCacheTest : public DisplayTest, public ::testing::WithParamInterface<BadCache> {};

TEST_P(BadCacheTest, IsTreatedAsMissing) {
    TempCwd cwd;
    writeAssets();
    loadImages();
    const Bytes goodStore = storeCopy(ImageStoreSize);
    Bytes cache = readFile("tavlo.dat");
    const Bytes goodCache = cache;
    GetParam().spoil(cache);
    writeFile("tavlo.dat", cache);

    resetDisplay();
    EXPECT_EQ(loadImages(), 1u);
    EXPECT_EQ(storeCopy(ImageStoreSize), goodStore);
    EXPECT_EQ(readFile("tavlo.dat"), goodCache);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCacheTest,
    ::testing::Values(
        BadCache{"Empty", [](Bytes& c) { c.clear(); }},
        BadCache{"AllZero", [](Bytes& c) { c.assign(c.size(), 0); }},
        BadCache{"AZeroDirectoryAlone", [](Bytes& c) { c.assign(DirectorySize, 0); }},
        BadCache{"ZeroDirectoryOfTheRightLength",
                 [](Bytes& c) { std::fill(c.begin(), c.begin() + DirectorySize, 0); }},
        BadCache{"OneDirectoryByteChanged",
                 [](Bytes& c) { c[SlotLogo * sizeof(ImageEntry)] ^= 8; }},
        BadCache{"OnePixelByteChanged", [](Bytes& c) { c[DirectorySize + 500] ^= 0x40; }},
        BadCache{"OneTrailerByteChanged", [](Bytes& c) { c.back() ^= 1; }},
        BadCache{"WithoutTheTrailer",
                 [](Bytes& c) { c.erase(c.end() - CacheTrailerSize, c.end()); }},
        BadCache{"OneByteMore", [](Bytes& c) { c.push_back(0); }},
        BadCache{"ShorterThanTheDirectory", [](Bytes& c) { c.resize(1000); }},
        BadCache{"OneByteShort", [](Bytes& c) { c.pop_back(); }},
        BadCache{"EntryPastTheData",
                 [](Bytes& c) {
                     setEntry(c, SlotWhitePieces, 6, static_cast<uint16_t>(c.size() - 100));
                 }},
        BadCache{"EntryInsideTheDirectory", [](Bytes& c) { setEntry(c, SlotLogo, 6, 8); }},
        BadCache{"SizeOverflowingTheStore",
                 [](Bytes& c) {
                     c.resize(ImageStoreSize, 0);
                     setEntry(c, SlotLogo, 2, 0xFFFF);
                     setEntry(c, SlotLogo, 0, 0xFFFE);
                 }},
        BadCache{"OneBitEntryPastTheEnd",
                 [](Bytes& c) {
                     setEntry(c, SlotGlyphBase + 1, 6, static_cast<uint16_t>(c.size() - 15));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The directory is checked behind the trailer too.
TEST_F(ImageStoreTest, ASignedCacheWithAnEntryPastItsDataIsTreatedAsMissing) {
    TempCwd cwd;
    writeAssets();
    loadImages();
    const Bytes goodStore = storeCopy(ImageStoreSize);
    display.images.store.directory[SlotWhitePieces].dataOffset =
        static_cast<uint16_t>(display.images.fillPosition - 100);
    ASSERT_TRUE(writeImageCache());

    resetDisplay();
    EXPECT_EQ(loadImages(), 1u);
    EXPECT_EQ(storeCopy(ImageStoreSize), goodStore);
}

TEST_F(ImageStoreTest, ABadCacheLeavesNoTraceInSlotsWithoutFiles) {
    TempCwd cwd;
    writeAssets();
    loadImages();
    Bytes cache = readFile("tavlo.dat");
    setEntry(cache, SlotWhitePieces, 6, 0xF000);
    writeFile("tavlo.dat", cache);
    std::filesystem::remove("bre.bmp");

    resetDisplay();
    EXPECT_EQ(loadImages(), 2u);  // the cache and bre.bmp
    EXPECT_TRUE(entryIsEmpty(SlotWhitePieces));
}

}  // namespace
}  // namespace tavlo::test
