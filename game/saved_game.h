// Saved games of the "S" and "C" commands: the game state as the image of saved_game_image.h,
// in the files "save.001", "save.002", ... of the current directory.
#pragma once

#include "game/saved_game_image.h"

namespace tavlo {

// The image of the present game state.
void fillSavedGame(SavedGame& image);
// Replaces the game state with the image (which must be acceptable).
void takeSavedGame(const SavedGame& image);

// Writes the image to the first saved-game file after fileNumber that does not exist yet
// (wrapping after save.999) and sets fileNumber to it. When every name is taken or the write
// fails, plays the error sound and leaves fileNumber and every file as they were. Answers
// whether it was saved.
bool saveGame();
// Reads the saved-game file, and takes it in when it is acceptable; answers whether it was.
// Nothing sounds either way.
bool loadSavedGameFile(const char* fileName);
// Writes the image of the present game state to the file, replacing what it held: the game in
// progress, kept apart from the numbered saves. Answers whether the whole image was written.
bool keepGame(const char* fileName);

// Reads the file just saved, or else the first saved-game file after fileNumber that exists
// (wrapping after save.999), and sets fileNumber to it. A short, long or inconsistent file plays
// the error sound and leaves the game exactly as it was; so does finding no file, which leaves
// fileNumber as well.
bool loadGame();

}  // namespace tavlo
