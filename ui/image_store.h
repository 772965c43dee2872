// The image store: one fixed area holding the decoded pictures of the program (button faces,
// text-box and side-bar pieces, the logo, the squares, the pieces and the font glyphs). Images
// come from BMP files in the picture folder (the current directory unless told otherwise) the
// first time and from the cache file "tavlo.dat" in the current directory afterwards. The store
// is a byte-exact area that the cache file copies as it is, followed by a signature
// (CacheTrailer).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "ui/image_files.h"

namespace tavlo {

static_assert(std::endian::native == std::endian::little, "the store is kept little-endian");

// One directory entry. An entry whose image was never loaded is all zero.
struct ImageEntry {
    uint16_t width;       // pixels
    uint16_t height;      // stored rows
    uint8_t depth;        // 4: 4-bit pixels; anything else: 1-bit pixels, 2 bytes a row
    uint8_t reserved;     // always 0
    uint16_t dataOffset;  // offset of the first stored row (the picture's bottom row) in the store
};
static_assert(sizeof(ImageEntry) == 8);
static_assert(offsetof(ImageEntry, height) == 2);
static_assert(offsetof(ImageEntry, depth) == 4);
static_assert(offsetof(ImageEntry, dataOffset) == 6);

constexpr uint16_t ImageSlotCount = 164;
constexpr uint16_t DirectorySize = ImageSlotCount * sizeof(ImageEntry);  // 1 312
constexpr uint16_t PixelAreaSize = 60000;
constexpr uint16_t ImageStoreSize = DirectorySize + PixelAreaSize;  // 61 312
constexpr uint16_t BmpHeaderSize = 34;  // file header and information header up to the compression
constexpr uint16_t RowBufferSize = 1280;
constexpr uint16_t OneBitRowBytes = 2;  // a 1-bit image is stored 16 pixels wide

// The store as it lies in memory and in the cache file: the directory, then the pixel data of
// the loaded images packed in load order. Offsets (dataOffset, fillPosition) count from byte 0.
struct ImageStore {
    ImageEntry directory[ImageSlotCount];
    uint8_t pixels[PixelAreaSize];
};
static_assert(sizeof(ImageStore) == ImageStoreSize);
static_assert(offsetof(ImageStore, pixels) == DirectorySize);

// The cache file "tavlo.dat": the first fillPosition bytes of the store (the directory at byte
// 0, the pixel data from byte 1 312, every dataOffset counted from byte 0), then this trailer.
// It vouches that this program wrote the file whole: a file is read only when it ends in the
// tag, the length of the bytes before the trailer and their FNV-1a checksum.
struct CacheTrailer {
    uint8_t tag[4];     // "TVL1"
    uint32_t length;    // store bytes before the trailer
    uint32_t checksum;  // FNV-1a (32 bits) of those bytes
};
static_assert(sizeof(CacheTrailer) == 12);
static_assert(offsetof(CacheTrailer, length) == 4);
static_assert(offsetof(CacheTrailer, checksum) == 8);
constexpr uint16_t CacheTrailerSize = sizeof(CacheTrailer);

// The image subsystem's state: the store, where the next image's pixels go, and the loader's
// two fixed buffers.
struct Images {
    ImageStore store;
    uint16_t fillPosition;
    uint8_t header[BmpHeaderSize];
    uint8_t rowBuffer[RowBufferSize];
};

// Where the BMP files are: the folder's path and a '/', with room after it for a file name, so
// that each file's path is made in place. An empty path means the current directory.
constexpr uint16_t PictureFolderSize = 4096;
constexpr uint16_t PictureFileNameRoom = 16;  // "txt127.bmp" and more
struct PictureFolder {
    char path[PictureFolderSize];
    uint16_t length;  // of the folder's part, '/' included
};

// The store byte by byte (for the cache file and for drawing).
uint8_t* storeBytes();
// Back to the state at program start: everything zero. The picture folder stays as it was.
void resetImages();
// The BMP files are read from this folder from now on. Answers false, changing nothing, when
// the path is too long to hold.
bool setPictureFolder(const char* folder);
// Back to reading the BMP files from the current directory.
void resetPictureFolder();

// Named slots.
constexpr uint16_t SlotButtonRaised = 0;  // the four labelled buttons
constexpr uint16_t SlotButtonPressed = 1;
constexpr uint16_t SlotPlusRaised = 4;  // level up
constexpr uint16_t SlotPlusPressed = 5;
constexpr uint16_t SlotMinusRaised = 6;  // level down
constexpr uint16_t SlotMinusPressed = 7;
constexpr uint16_t SlotFlipRaised = 8;  // flip the board
constexpr uint16_t SlotFlipPressed = 9;
constexpr uint16_t SlotBackRaised = 10;  // take back
constexpr uint16_t SlotBackPressed = 11;
constexpr uint16_t SlotReplayRaised = 12;  // replay
constexpr uint16_t SlotReplayPressed = 13;
constexpr uint16_t SlotTextBox = 15;  // first, middle, last piece
constexpr uint16_t SlotSideBar = 18;  // first, middle, last piece
constexpr uint16_t SlotLogo = 21;
constexpr uint16_t SlotLightSquare = 22;
constexpr uint16_t SlotDarkSquare = 23;
constexpr uint16_t SlotWhitePieces = 24;  // king, rook, queen, knight, bishop, pawn
constexpr uint16_t SlotBlackPieces = 30;  // the same six
constexpr uint16_t SlotGlyphBase = 36;    // the glyph of character code n is in slot 36 + n

// Fills the whole store: from the cache if it can be read, otherwise from the BMP files, after
// which the cache is written if every file was loaded (a partial set is never cached, so a
// missing picture is looked for again at the next start). Answers how many steps failed (the
// cache read, each refused file, the cache write), each of which the caller signals with the
// error sound.
uint16_t loadImages();
// Whether loadImages would find any picture at all: a trusted cache or one BMP file that loads.
// Leaves the store empty, as at program start.
bool imagesAvailable();
// What became of one BMP file.
enum class BmpStatus : uint8_t { Loaded, Refused };
// Decodes one BMP file of the picture folder into the slot and appends its pixels at fillPosition.
// Only what the store can hold as it stands is loaded: an uncompressed "BM" file of bottom-up rows,
// 4-bit and a multiple of 8 pixels wide (its rows need no padding skipped) or 1-bit and 16 pixels
// wide, with the pixel data after the headers and every field the loader keeps within 16 bits.
// Anything else, a missing or truncated file, a row wider than the row buffer or pixels that do not
// fit the store is refused, the slot and fillPosition left as they were.
BmpStatus loadBmp(const char* fileName, uint16_t slot);
// txt127.bmp down to txt001.bmp into slots 163 down to 37. Answers how many were refused.
uint16_t loadGlyphs();
// Reads "tavlo.dat" into the store. A missing file, one without the trailer of exactly the bytes
// before it, or one whose directory describes data the file does not hold, leaves the store all
// zero (for a bad file) and answers false.
bool readImageCache();
// Writes the first fillPosition bytes of the store and their trailer to "tavlo.dat"; a file that
// could not be written whole is removed. Answers whether it was written.
bool writeImageCache();

}  // namespace tavlo
