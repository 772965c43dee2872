/*
 * Answers the command line's options with text and an exit status. answerOptions picks the reply;
 * printHelp asks game/file_places.h for the two folders, so the help names the places as they
 * resolve in the current environment.
 */
#include "game/command_line.h"

#include <cstdio>
#include <cstring>

#include "game/file_places.h"

namespace tavlo {

namespace {

constexpr const char* Usage = "usage: tavlo [--help | --version]\n";

void printHelp() {
    std::fputs(Usage, stdout);
    std::fputs(
        "\n"
        "Tavlo is a chess program for one player: a board, a side panel and nine buttons in a\n"
        "window, and an engine that moves when asked (M, Enter or G; levels 2 to 12).\n"
        "\n"
        "Files: started in a folder that holds its pictures, Tavlo reads them and writes its\n"
        "files there. Started anywhere else, it reads the installed pictures and keeps its\n"
        "files in the data folder, writing nothing in the folder it was started from:\n",
        stdout);
    // Both paths are only worked out here: neither folder is checked or created, and an empty path
    // means it could not be determined.
    const std::filesystem::path pictures = installedPictureFolder();
    const std::filesystem::path data = dataFolder();
    std::printf("  pictures     %s\n", pictures.empty() ? "(unknown)" : pictures.c_str());
    std::printf("  data folder  %s\n", data.empty() ? "(HOME is not set)" : data.c_str());
    std::fputs(
        "    mosse.txt  every move played, one line per move pair\n"
        "    save.NNN   the games saved with S and loaded with C\n"
        "    tavlo.dat  the decoded pictures, made again when missing or damaged\n"
        "\n"
        "Exit status: 0 after Escape or Esci; 1 when it cannot start (no pictures, no window,\n"
        "no data folder); 2 for an unknown option.\n",
        stdout);
}

}  // namespace

// Needs at least one argument, because the last branch prints argv[1]. An option counts only when
// it stands alone: with argc 3, even a leading --help ends in status 2.
int answerOptions(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printHelp();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("tavlo " TAVLO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "tavlo: unknown option %s\n%s", argv[1], Usage);
    return 2;
}

}  // namespace tavlo
