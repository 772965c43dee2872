/*
 * Works out where the installed pictures and the data folder are, and makes the data folder the
 * working directory. useInstalledFiles settles the pictures first, then the data folder, and stops
 * at the first failure with a message and false. The two folder functions report failure as an
 * empty path.
 */
#include "game/file_places.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "ui/image_store.h"

namespace tavlo {

namespace fs = std::filesystem;

// Goes two levels up from the running program: /opt/t/bin/tavlo gives /opt/t/share/tavlo.
fs::path installedPictureFolder() {
    std::error_code unknown;
    const fs::path executable = fs::read_symlink("/proc/self/exe", unknown);
    if (unknown || executable.empty()) return {};
    return executable.parent_path().parent_path() / "share" / "tavlo";
}

fs::path dataFolder() {
    // A relative XDG_DATA_HOME is to be ignored, as if it were not set.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty value is not absolute either, so it falls through to HOME.
    if (dataHome != nullptr && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "tavlo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / "tavlo";
    return {};
}

bool useInstalledFiles() {
    std::error_code error;
    const fs::path pictures = installedPictureFolder();
    if (pictures.empty() || !fs::is_directory(pictures, error)) {
        const fs::path here = fs::current_path(error);
        std::fprintf(stderr, "tavlo: no pictures in %s\n", here.c_str());
        return false;
    }
    if (!setPictureFolder(pictures.c_str()) || !imagesAvailable()) {
        std::fprintf(stderr, "tavlo: no pictures in %s\n", pictures.c_str());
        return false;
    }
    const fs::path data = dataFolder();
    if (data.empty()) {
        std::fputs("tavlo: no data folder: neither XDG_DATA_HOME nor HOME is set\n", stderr);
        return false;
    }
    fs::create_directories(data, error);
    // The working directory changes only once the folder exists; relative file names resolve there
    // from then on. Whichever call fails leaves its reason in error.
    if (!error) fs::current_path(data, error);
    if (error) {
        std::fprintf(stderr, "tavlo: cannot use the data folder %s: %s\n", data.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace tavlo
