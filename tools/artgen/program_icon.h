// The program's icon at the sizes desktops and browsers ask for, scaled from its drawing: as PNG
// files of the hicolor icon theme and of the browser page's web app, and as the window's icon
// compiled into the game.
#pragma once

#include <string>

#include "tools/artgen/art.h"

namespace tavlo::artgen {

// The sizes of the icon theme's folders, NxN.
inline constexpr int ProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The sizes of the web app's icons, NxN.
inline constexpr int WebAppIconSizes[] = {192, 512};
// The size of the window's icon.
constexpr int WindowIconSize = 64;

// DIR/hicolor/NxN/apps/tavlo.png for every size (needs libpng).
void writeThemeIcons(const Canvas& icon, const std::string& dir);
// DIR/icon-N.png for every web app size (needs libpng).
void writeWebAppIcons(const Canvas& icon, const std::string& dir);
// The window's icon as C++ for platform/sdl to include: WindowIconSize, and WindowIcon, the
// 0xAARRGGBB pixels row by row from the top.
void writeWindowIcon(const Canvas& icon, const std::string& path);

}  // namespace tavlo::artgen
