// PNG pictures of the rendered art, for the eye: needs libpng, so artgen offers them only when
// it was built with it.
#pragma once

#include <string>

#include "tools/artgen/art.h"

namespace tavlo::artgen {

// Every image on the screen's background, the font and the sample texts, at twice the size.
void writeContactSheet(const Pictures& pictures, const std::string& path);
// The game's screen as the new-game set-up draws it, a few moves into a game, at twice the size.
void writeScreenMockup(const Pictures& pictures, const std::string& path);

}  // namespace tavlo::artgen
