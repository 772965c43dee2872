// Feeds arbitrary bytes to loadBmp. The first two input bytes choose where in the store the
// image would go; the rest is the file. A refused file must leave the slot and fillPosition as
// they were; an accepted one must lie wholly inside the store. The result is drawn as well.
#include <cstring>

#include "platform/headless/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/draw.h"
#include "ui/image_store.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterScratchDirectory();
    if (size < 2) return 0;
    platform::headless::reset();
    resetImages();
    const uint16_t fill = static_cast<uint16_t>(DirectorySize + (data[0] | data[1] << 8) % (PixelAreaSize + 1));
    images.fillPosition = fill;
    fuzz::writeScratchFile("image.bmp", data + 2, size - 2);

    constexpr uint16_t Slot = 40;
    loadBmp("image.bmp", Slot);

    const ImageEntry& entry = images.store.directory[Slot];
    const bool refused = platform::headless::countErrorSounds() > 0;
    if (refused) {
        static const ImageEntry empty{};
        FUZZ_CHECK(std::memcmp(&entry, &empty, sizeof entry) == 0);
        FUZZ_CHECK(images.fillPosition == fill);
    } else {
        const uint32_t rowBytes = entry.depth == 4 ? entry.width / 2u : OneBitRowBytes;
        FUZZ_CHECK(static_cast<int16_t>(entry.height) > 0);
        FUZZ_CHECK(entry.dataOffset == fill);
        FUZZ_CHECK(images.fillPosition == fill + rowBytes * entry.height);
        FUZZ_CHECK(images.fillPosition <= ImageStoreSize);
    }
    drawImage(600, 400, OwnColours, Slot);
    drawImage(0, 0, StandardTextColours, Slot);
    return 0;
}
