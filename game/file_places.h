// Where the game's files are. Started in a folder that holds its pictures, the game reads them
// there and writes its own files there too; started anywhere else, it reads the pictures
// installed beside its executable and keeps its files in the user's data folder.
#pragma once

#include <filesystem>

namespace tavlo {

// share/tavlo beside the executable's folder (bin/); empty when the executable's path is unknown.
std::filesystem::path installedPictureFolder();
// ${XDG_DATA_HOME:-~/.local/share}/tavlo; empty when neither variable names an absolute folder.
std::filesystem::path dataFolder();
// For a start outside the pictures' folder: the pictures from the installed folder, and the data
// folder (created when missing) as the current directory. Says on standard error why not and
// answers false when there are no pictures or no data folder; nothing is written then.
bool useInstalledFiles();

}  // namespace tavlo
