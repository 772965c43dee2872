#include "game/saved_game.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "game/game.h"
#include "game/presenting.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"

namespace tavlo {

void fillSavedGame(SavedGame& image) {
    EngineSnapshot engine;
    game.engine.takeSnapshot(engine);
    fillSavedGame(image, engine, game.history, game.flags, boardFlipped());
}

void takeSavedGame(const SavedGame& image) {
    EngineSnapshot engine;
    engineOfImage(image, engine);
    game.engine.restoreSnapshot(engine);
    std::memcpy(game.history.records, image.history, sizeof game.history.records);
    game.history.historyPos = static_cast<uint16_t>(historyIndex(image.historyPosOffset));
    game.history.historyEnd = static_cast<uint16_t>(historyIndex(image.historyEndOffset));
    game.flags.firstFlagByte = image.firstFlagByte;
    game.flags.secondFlagByte = image.secondFlagByte;
    setBoardFlipped(image.boardFlipped);
}

bool saveGame() {
    // The next number whose file does not exist yet: the file is created only when no file of
    // that name exists, so a save never replaces an earlier game.
    SavedGame image;  // built here before it is written
    fillSavedGame(image);
    uint16_t number = game.play.fileNumber;
    for (int tries = 0; tries < SavedGameNames; ++tries) {
        ++number;
        errno = 0;
        if (writeNewSavedGameFile(savedGameName(number).text, image)) {
            game.play.fileNumber = number;
            game.play.fileJustSaved = true;
            return true;
        }
        if (errno != EEXIST) break;  // a name taken steps on; any other failure ends the save
    }
    showScreen();
    errorSound();
    return false;
}

bool loadGame() {
    // Right after a save its own file, else the next file there is: a missing number is passed
    // over, and a refused file still counts as read, so that the next load goes on past it.
    uint16_t number = game.play.fileJustSaved ? game.play.fileNumber : game.play.fileNumber + 1;
    for (int tries = 0; tries < SavedGameNames; ++tries, ++number) {
        const SavedGameName name = savedGameName(number);
        std::error_code error;
        if (!std::filesystem::exists(name.text, error) && !error) continue;
        game.play.fileNumber = number;
        game.play.fileJustSaved = false;
        if (!loadSavedGameFile(name.text)) break;
        return true;
    }
    showScreen();
    errorSound();
    return false;
}

bool loadSavedGameFile(const char* fileName) {
    SavedGame image;  // read into here before the load is accepted
    if (!readSavedGameFile(fileName, image) || !isAcceptableSavedGame(game.engine, image))
        return false;
    takeSavedGame(image);
    return true;
}

bool keepGame(const char* fileName) {
    SavedGame image;
    fillSavedGame(image);
    std::FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) return false;
    bool whole = std::fwrite(&image, 1, sizeof image, file) == sizeof image;
    whole = std::fclose(file) == 0 && whole;
    return whole;
}

}  // namespace tavlo
