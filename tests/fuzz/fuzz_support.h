// Shared by the fuzz targets: a private current directory and a way to hand bytes to the
// loaders, which read their files from the current directory.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tavlo::fuzz {

// The directory and the files the targets write into it, removed when the run ends.
inline char scratchDirectory[] = "/tmp/tavlo-fuzz-XXXXXX";

inline void removeScratchDirectory() {
    std::remove("image.bmp");
    std::remove("tavlo.dat");
    if (chdir("/") == 0) rmdir(scratchDirectory);
}

inline void enterScratchDirectory() {
    static bool entered = false;
    if (entered) return;
    if (mkdtemp(scratchDirectory) == nullptr || chdir(scratchDirectory) != 0) std::abort();
    std::atexit(removeScratchDirectory);
    entered = true;
}

inline void writeScratchFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

#define FUZZ_CHECK(condition)                                       \
    do {                                                            \
        if (!(condition)) {                                         \
            std::fprintf(stderr, "check failed: %s\n", #condition); \
            std::abort();                                           \
        }                                                           \
    } while (0)

}  // namespace tavlo::fuzz
