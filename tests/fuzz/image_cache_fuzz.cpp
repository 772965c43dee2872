// Feeds arbitrary bytes to readImageCache as "tavlo.dat", twice: as the whole file, and as the
// store's bytes that writeImageCache signs, so that the directory check behind the signature
// meets arbitrary entries too. A cache that is read must describe only data inside it; a refused
// one must leave the store empty. Every slot is drawn afterwards, so an entry that points outside
// the store would show up here.
#include <algorithm>
#include <cstring>

#include "platform/headless/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"

using namespace tavlo;

namespace {

// Reads the cache file of `length` store bytes and checks what became of the store.
void readAndDraw(size_t length) {
    platform::headless::reset();
    resetImages();
    display.images.fillPosition = DirectorySize;
    if (readImageCache()) {
        FUZZ_CHECK(length >= DirectorySize && length <= ImageStoreSize);
        for (const ImageEntry& entry : display.images.store.directory) {
            if (entry.width == 0 || entry.height == 0) continue;
            const uint32_t rowBytes = entry.depth == 4 ? entry.width / 2u : OneBitRowBytes;
            FUZZ_CHECK(entry.dataOffset >= DirectorySize);
            FUZZ_CHECK(entry.dataOffset + rowBytes * entry.height <= length);
        }
    } else {
        FUZZ_CHECK(std::all_of(storeBytes(), storeBytes() + ImageStoreSize,
                               [](uint8_t b) { return b == 0; }));
    }
    FUZZ_CHECK(platform::headless::tones().empty());  // the display never sounds
    for (uint16_t slot = 0; slot < ImageSlotCount; ++slot) {
        drawImage(static_cast<uint16_t>(slot * 4), static_cast<uint16_t>(slot * 3), {4, 0}, slot);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterScratchDirectory();
    fuzz::writeScratchFile("tavlo.dat", data, size);
    readAndDraw(size >= CacheTrailerSize ? size - CacheTrailerSize : 0);

    const size_t length = std::min<size_t>(size, ImageStoreSize);
    resetImages();
    if (length > 0) std::memcpy(storeBytes(), data, length);
    display.images.fillPosition = static_cast<uint16_t>(length);
    FUZZ_CHECK(writeImageCache());
    readAndDraw(length);
    return 0;
}
