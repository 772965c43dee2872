#include "ui/image_store.h"

#include <cstdio>
#include <cstring>

#include "ui/display.h"

namespace tavlo {

uint8_t* storeBytes() { return reinterpret_cast<uint8_t*>(&display.images.store); }

namespace {

constexpr const char* CacheFileName = "tavlo.dat";

uint16_t readU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
uint32_t readU32(const uint8_t* bytes) {
    return readU16(bytes) | static_cast<uint32_t>(readU16(bytes + 2)) << 16;
}

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;     // the smallest information header with these fields
constexpr uint32_t OneBitFileRowBytes = 4;  // one padded row of 16 pixels

// Bytes one stored row of the entry takes.
uint32_t storedRowBytes(const ImageEntry& entry) {
    return entry.depth == 4 ? entry.width / 2u : OneBitRowBytes;
}

uint8_t mapNibbles(uint8_t byte) {
    return static_cast<uint8_t>((BmpColourMap[byte >> 4] << 4) | BmpColourMap[byte & 0x0F]);
}

// Reads the rows of an image whose header was accepted into the store at fillPosition.
// Answers false when the file ends before the last row.
bool readRows(std::FILE* file, const ImageEntry& entry, uint32_t fileRowBytes) {
    uint8_t* out = storeBytes() + display.images.fillPosition;
    for (uint32_t row = 0; row < entry.height; ++row) {
        if (std::fread(display.images.rowBuffer, 1, fileRowBytes, file) != fileRowBytes)
            return false;
        if (entry.depth == 4) {
            for (uint32_t i = 0; i < fileRowBytes; ++i)
                *out++ = mapNibbles(display.images.rowBuffer[i]);
        } else {
            *out++ = display.images.rowBuffer[0];
            *out++ = display.images.rowBuffer[1];
        }
    }
    return true;
}

// Reads the header of an open BMP file into the entry (its dataOffset aside) and answers
// whether the loader can honour it; see loadBmp.
bool readHeader(std::FILE* file, ImageEntry& entry, uint16_t& pixelOffset) {
    if (std::fread(display.images.header, 1, BmpHeaderSize, file) != BmpHeaderSize) return false;
    const uint8_t* header = display.images.header;
    const uint32_t offset = readU32(header + 10);
    const uint32_t infoSize = readU32(header + 14);
    const int32_t width = static_cast<int32_t>(readU32(header + 18));
    const int32_t height = static_cast<int32_t>(readU32(header + 22));  // negative: top-down rows
    const uint16_t depth = readU16(header + 28);
    const uint32_t compression = readU32(header + 30);

    if (header[0] != 'B' || header[1] != 'M' || compression != 0) return false;
    // A smaller information header lays the fields out otherwise; the pixels follow the headers.
    if (infoSize < InfoHeaderSize || offset < FileHeaderSize ||
        offset - FileHeaderSize < infoSize || offset > UINT16_MAX)
        return false;
    if (height <= 0 || height > UINT16_MAX) return false;
    if (depth == 4) {
        if (width <= 0 || width % 8 != 0 || width / 2 > RowBufferSize) return false;
    } else if (depth != 1 || width != 16) {
        return false;
    }
    entry.width = static_cast<uint16_t>(width);
    entry.height = static_cast<uint16_t>(height);
    entry.depth = static_cast<uint8_t>(depth);
    pixelOffset = static_cast<uint16_t>(offset);
    return true;
}

// Loads the open file into the slot, or answers false with the slot and fillPosition unchanged.
bool decodeBmp(std::FILE* file, uint16_t slot) {
    ImageEntry entry{};
    uint16_t pixelOffset = 0;
    if (!readHeader(file, entry, pixelOffset)) return false;
    entry.dataOffset = display.images.fillPosition;
    const uint32_t fileRowBytes = entry.depth == 4 ? entry.width / 2u : OneBitFileRowBytes;
    const uint32_t total = storedRowBytes(entry) * entry.height;
    if (display.images.fillPosition < DirectorySize ||
        display.images.fillPosition + total > ImageStoreSize)
        return false;
    if (std::fseek(file, pixelOffset, SEEK_SET) != 0 || !readRows(file, entry, fileRowBytes))
        return false;
    display.images.store.directory[slot] = entry;
    display.images.fillPosition = static_cast<uint16_t>(display.images.fillPosition + total);
    return true;
}

constexpr uint8_t CacheTag[4] = {'T', 'V', 'L', '1'};

// FNV-1a, 32 bits.
uint32_t checksumOf(const uint8_t* bytes, uint32_t length) {
    uint32_t hash = 2166136261u;
    for (uint32_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// The trailer of the store's first `length` bytes.
CacheTrailer trailerOf(uint32_t length) {
    CacheTrailer trailer{};
    std::memcpy(trailer.tag, CacheTag, sizeof CacheTag);
    trailer.length = length;
    trailer.checksum = checksumOf(storeBytes(), length);
    return trailer;
}

// Whether every loaded entry of a cache of `length` bytes points at data inside it.
bool cacheIsConsistent(uint32_t length) {
    if (length < DirectorySize) return false;
    for (const ImageEntry& entry : display.images.store.directory) {
        if (entry.width == 0 || entry.height == 0) continue;
        uint32_t size = storedRowBytes(entry) * entry.height;
        if (entry.dataOffset < DirectorySize || entry.dataOffset + size > length) return false;
    }
    return true;
}

// Reads the open cache file into the store and answers whether this program wrote it whole:
// the store's bytes, their trailer, and nothing after it.
bool readCacheFile(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size < DirectorySize + CacheTrailerSize || size > ImageStoreSize + CacheTrailerSize)
        return false;
    const auto length = static_cast<uint32_t>(size - CacheTrailerSize);
    CacheTrailer trailer{};
    std::rewind(file);
    if (std::fread(storeBytes(), 1, length, file) != length ||
        std::fread(&trailer, 1, sizeof trailer, file) != sizeof trailer)
        return false;
    const CacheTrailer expected = trailerOf(length);
    return std::memcmp(&trailer, &expected, sizeof trailer) == 0 && cacheIsConsistent(length);
}

// Loads every picture file; answers how many were refused.
uint16_t loadBmpFiles() {
    uint16_t refused = 0;
    for (const NamedImage& image : ImageLoadOrder)
        if (loadBmp(image.fileName, image.slot) == BmpStatus::Refused) ++refused;
    return static_cast<uint16_t>(refused + loadGlyphs());
}

}  // namespace

void resetImages() { std::memset(&display.images, 0, sizeof display.images); }

bool setPictureFolder(const char* folder) {
    PictureFolder& place = display.pictureFolder;
    const size_t length = std::strlen(folder);
    if (length + 1 + PictureFileNameRoom > PictureFolderSize) return false;
    std::memcpy(place.path, folder, length);
    place.path[length] = '/';
    place.length = static_cast<uint16_t>(length + 1);
    return true;
}

void resetPictureFolder() { display.pictureFolder = PictureFolder{}; }

BmpStatus loadBmp(const char* fileName, uint16_t slot) {
    PictureFolder& place = display.pictureFolder;
    bool loaded = false;
    // The file's path goes after the folder's, in the folder's own buffer.
    const size_t nameLength = std::strlen(fileName);
    if (slot < ImageSlotCount && place.length + nameLength < PictureFolderSize) {
        std::memcpy(place.path + place.length, fileName, nameLength + 1);
        if (std::FILE* file = std::fopen(place.path, "rb")) {
            loaded = decodeBmp(file, slot);
            std::fclose(file);
        }
    }
    return loaded ? BmpStatus::Loaded : BmpStatus::Refused;
}

uint16_t loadGlyphs() {
    uint16_t refused = 0;
    for (uint16_t n = GlyphCount; n >= 1; --n)
        if (loadBmp(glyphFileName(n).text, static_cast<uint16_t>(SlotGlyphBase + n)) ==
            BmpStatus::Refused)
            ++refused;
    return refused;
}

bool readImageCache() {
    std::FILE* file = std::fopen(CacheFileName, "rb");
    if (file == nullptr) return false;
    const bool trusted = readCacheFile(file);
    std::fclose(file);
    if (!trusted) {
        // What was read cannot be trusted: start from an empty store, as at the first start.
        std::memset(&display.images.store, 0, sizeof display.images.store);
        return false;
    }
    return true;
}

bool writeImageCache() {
    std::FILE* file = std::fopen(CacheFileName, "wb");
    if (file == nullptr) return false;
    const uint16_t length = display.images.fillPosition;
    const CacheTrailer trailer = trailerOf(length);
    bool written = std::fwrite(storeBytes(), 1, length, file) == length &&
                   std::fwrite(&trailer, 1, sizeof trailer, file) == sizeof trailer;
    if (std::fclose(file) != 0) written = false;
    if (!written) std::remove(CacheFileName);  // no part of a cache is left to be read
    return written;
}

uint16_t loadImages() {
    display.images.fillPosition = DirectorySize;
    if (readImageCache()) return 0;
    const uint16_t refused = loadBmpFiles();
    uint16_t failures = static_cast<uint16_t>(1 + refused);  // the cache, each refused file
    if (refused == 0 && !writeImageCache()) ++failures;
    return failures;
}

bool imagesAvailable() {
    display.images.fillPosition = DirectorySize;
    const bool found = readImageCache() || loadBmpFiles() < NamedImageCount + GlyphCount;
    resetImages();
    return found;
}

}  // namespace tavlo
