#include "ui/image_store.h"

#include <cstdio>
#include <cstring>

#include "sound/speaker_effects.h"

namespace tavlo {

Images images;

const NamedImage ImageLoadOrder[NamedImageCount] = {
    {0, "p_su.bmp"},       {1, "p_giu.bmp"},       {4, "p_spiu.bmp"},      {5, "p_gpiu.bmp"},
    {6, "p_smeno.bmp"},    {7, "p_gmeno.bmp"},     {8, "p_sinv.bmp"},      {9, "p_ginv.bmp"},
    {10, "p_sann.bmp"},    {11, "p_gann.bmp"},     {12, "p_srip.bmp"},     {13, "p_grip.bmp"},
    {15, "v_txti.bmp"},    {16, "v_txtc.bmp"},     {17, "v_txtf.bmp"},     {18, "v_logoi.bmp"},
    {19, "v_logoc.bmp"},   {20, "v_logof.bmp"},    {21, "v_logo.bmp"},     {22, "bianca.bmp"},
    {24, "bre.bmp"},       {25, "btorre.bmp"},     {26, "bregina.bmp"},    {28, "balfiere.bmp"},
    {27, "bcavallo.bmp"},  {29, "bpedone.bmp"},    {23, "nera.bmp"},       {30, "nre.bmp"},
    {31, "ntorre.bmp"},    {32, "nregina.bmp"},    {34, "nalfiere.bmp"},   {33, "ncavallo.bmp"},
    {35, "npedone.bmp"},
};

const uint8_t BmpColourMap[16] = {0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};

namespace {

constexpr const char* CacheFileName = "tavlo.dat";

uint16_t readU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// Bytes one stored row of the entry takes.
uint32_t storedRowBytes(const ImageEntry& entry) {
    return entry.depth == 4 ? entry.width / 2u : OneBitRowBytes;
}

uint8_t mapNibbles(uint8_t byte) {
    return static_cast<uint8_t>((BmpColourMap[byte >> 4] << 4) | BmpColourMap[byte & 0x0F]);
}

// Reads the rows of an image whose header was accepted into the store at fillPosition.
// Answers false when the file ends before the last row.
bool readRows(std::FILE* file, const ImageEntry& entry, uint32_t fileRowBytes, uint32_t rowBytes) {
    uint8_t* out = storeBytes() + images.fillPosition;
    for (uint32_t row = 0; row < entry.height; ++row) {
        if (fileRowBytes > 0 && std::fread(images.rowBuffer, 1, fileRowBytes, file) != fileRowBytes)
            return false;
        if (entry.depth == 4) {
            for (uint32_t i = 0; i < rowBytes; ++i) *out++ = mapNibbles(images.rowBuffer[i]);
        } else {
            *out++ = images.rowBuffer[0];
            *out++ = images.rowBuffer[1];
        }
    }
    return true;
}

// Whether every loaded entry of a cache of `length` bytes points at data inside it.
bool cacheIsConsistent(uint32_t length) {
    if (length < DirectorySize) return false;
    for (const ImageEntry& entry : images.store.directory) {
        if (entry.width == 0 || entry.height == 0) continue;
        uint32_t size = storedRowBytes(entry) * entry.height;
        if (entry.dataOffset < DirectorySize || entry.dataOffset + size > length) return false;
    }
    return true;
}

}  // namespace

void resetImages() { std::memset(&images, 0, sizeof images); }

void loadBmp(const char* fileName, uint16_t slot) {
    if (slot >= ImageSlotCount) {
        errorSound();
        return;
    }
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        errorSound();
        return;
    }

    ImageEntry entry{};
    bool accepted = std::fread(images.header, 1, BmpHeaderSize, file) == BmpHeaderSize;
    uint32_t fileRowBytes = 0;
    uint32_t rowBytes = 0;
    if (accepted) {
        uint16_t pixelOffset = readU16(images.header + 10);
        entry.width = readU16(images.header + 18);
        entry.height = readU16(images.header + 22);
        entry.depth = static_cast<uint8_t>(readU16(images.header + 28));
        entry.dataOffset = images.fillPosition;
        if (entry.depth == 4) {
            fileRowBytes = entry.width / 2u;
            rowBytes = fileRowBytes;
        } else {
            // 16 pixels a row: width / 4 bytes of the file, of which the first two are kept.
            fileRowBytes = entry.width / 4u;
            rowBytes = OneBitRowBytes;
        }
        uint32_t total = rowBytes * entry.height;
        accepted = static_cast<int16_t>(entry.height) > 0       // bottom-up rows only
                   && fileRowBytes <= RowBufferSize             // the row fits the buffer
                   && fileRowBytes >= (entry.depth == 4 ? 0u : OneBitRowBytes)
                   && images.fillPosition >= DirectorySize
                   && images.fillPosition + total <= ImageStoreSize  // the pixels fit the store
                   && std::fseek(file, pixelOffset, SEEK_SET) == 0
                   && readRows(file, entry, fileRowBytes, rowBytes);
        if (accepted) {
            images.store.directory[slot] = entry;
            images.fillPosition = static_cast<uint16_t>(images.fillPosition + total);
        }
    }
    std::fclose(file);
    if (!accepted) errorSound();
}

void loadGlyphs() {
    char name[] = "txt000.bmp";
    for (uint16_t n = GlyphCount; n >= 1; --n) {
        name[3] = static_cast<char>('0' + n / 100);
        name[4] = static_cast<char>('0' + n / 10 % 10);
        name[5] = static_cast<char>('0' + n % 10);
        loadBmp(name, static_cast<uint16_t>(SlotGlyphBase + n));
    }
}

bool readImageCache() {
    std::FILE* file = std::fopen(CacheFileName, "rb");
    if (file == nullptr) {
        errorSound();
        return false;
    }
    size_t length = std::fread(storeBytes(), 1, ImageStoreSize, file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || !cacheIsConsistent(static_cast<uint32_t>(length))) {
        // What was read cannot be trusted: start from an empty store, as at the first start.
        std::memset(&images.store, 0, sizeof images.store);
        errorSound();
        return false;
    }
    return true;
}

void writeImageCache() {
    std::FILE* file = std::fopen(CacheFileName, "wb");
    if (file == nullptr) {
        errorSound();
        return;
    }
    bool written = std::fwrite(storeBytes(), 1, images.fillPosition, file) == images.fillPosition;
    if (std::fclose(file) != 0) written = false;
    if (!written) errorSound();
}

void loadImages() {
    images.fillPosition = DirectorySize;
    if (readImageCache()) return;
    for (const NamedImage& image : ImageLoadOrder) loadBmp(image.fileName, image.slot);
    loadGlyphs();
    writeImageCache();
}

}  // namespace tavlo
