// Feeds arbitrary bytes to readImageCache as "tavlo.dat". A cache that is read must describe
// only data inside what was read; a refused one must leave the store empty. Every slot is
// drawn afterwards, so an entry that points outside the store would show up here.
#include <algorithm>

#include "platform/headless/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterScratchDirectory();
    platform::headless::reset();
    resetImages();
    display.images.fillPosition = DirectorySize;
    fuzz::writeScratchFile("tavlo.dat", data, size);

    const size_t length = std::min<size_t>(size, ImageStoreSize);
    if (readImageCache()) {
        FUZZ_CHECK(length >= DirectorySize);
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
    return 0;
}
