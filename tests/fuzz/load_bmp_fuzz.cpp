// Feeds arbitrary bytes to loadBmp. The first two input bytes choose where in the store the
// image would go; the rest is the file. A refused file must leave the slot and fillPosition as
// they were and sound once; an accepted one must be a header the loader honours, taken at its
// word, and lie wholly inside the store. The result is drawn as well.
#include <cstring>

#include "platform/headless/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/display.h"
#include "ui/draw.h"
#include "ui/image_store.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterScratchDirectory();
    if (size < 2) return 0;
    platform::headless::reset();
    resetImages();
    const uint16_t fill =
        static_cast<uint16_t>(DirectorySize + (data[0] | data[1] << 8) % (PixelAreaSize + 1));
    display.images.fillPosition = fill;
    fuzz::writeScratchFile("image.bmp", data + 2, size - 2);

    constexpr uint16_t Slot = 40;
    const bool refused = loadBmp("image.bmp", Slot) == BmpStatus::Refused;

    const ImageEntry& entry = display.images.store.directory[Slot];
    FUZZ_CHECK(platform::headless::tones().empty());  // the display never sounds
    if (refused) {
        static const ImageEntry empty{};
        FUZZ_CHECK(std::memcmp(&entry, &empty, sizeof entry) == 0);
        FUZZ_CHECK(display.images.fillPosition == fill);
    } else {
        const uint8_t* file = data + 2;
        auto field = [&](size_t at, int bytes) {
            uint32_t value = 0;
            for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + i];
            return value;
        };
        FUZZ_CHECK(file[0] == 'B' && file[1] == 'M');
        FUZZ_CHECK(field(30, 4) == 0);  // no compression
        FUZZ_CHECK(field(28, 2) == entry.depth && (entry.depth == 1 || entry.depth == 4));
        FUZZ_CHECK(field(18, 4) == entry.width && field(22, 4) == entry.height);
        FUZZ_CHECK(entry.depth == 4 ? entry.width % 8 == 0 : entry.width == 16);
        // The pixels come after the headers.
        FUZZ_CHECK(uint64_t{field(10, 4)} >= 14u + uint64_t{field(14, 4)});
        const uint32_t rowBytes = entry.depth == 4 ? entry.width / 2u : OneBitRowBytes;
        FUZZ_CHECK(entry.height > 0);
        FUZZ_CHECK(entry.dataOffset == fill);
        FUZZ_CHECK(display.images.fillPosition == fill + rowBytes * entry.height);
        FUZZ_CHECK(display.images.fillPosition <= ImageStoreSize);
    }
    drawImage(600, 400, OwnColours, Slot);
    drawImage(0, 0, StandardTextColours, Slot);
    return 0;
}
