#include "game/saved_game.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

#include "engine/engine.h"
#include "game/game.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"

namespace tavlo {

namespace {

// The one image buffer, built here before a save and read into here before a load is
// accepted, and the engine's part of it.
struct SavedGameArea {
    SavedGame image;
    EngineSnapshot engine;
};
SavedGameArea savedGameArea;

void put16(uint8_t (&bytes)[2], uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
uint16_t get16(const uint8_t (&bytes)[2]) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The engine's part of the image, field by field.
void engineOfImage(const SavedGame& image, EngineSnapshot& e) {
    e.board = image.board;
    e.pieceList = image.pieceList;
    e.mobilityWeights = image.mobilityWeights;
    e.sideToMove = image.sideToMove;
    e.gameSideToMove = image.gameSideToMove;
    e.gameCastlingRights[0] = image.gameCastlingRights[0];
    e.gameCastlingRights[1] = image.gameCastlingRights[1];
    e.movesAdded = get16(image.movesAdded);
    e.limitLevel = static_cast<int16_t>(get16(image.limitLevel));
    e.mateCounter = static_cast<int16_t>(get16(image.mateCounter));
    e.drawScore = static_cast<int16_t>(get16(image.drawScore));
    e.searchLevel = image.searchLevel;
}

uint16_t historyOffset(uint16_t index) {
    return static_cast<uint16_t>(HistoryImageOffset + sizeof(Move) * index);
}

// The history index of an image offset, or -1 when the offset names no record boundary.
int historyIndex(uint16_t offset) {
    if (offset < HistoryImageOffset || (offset - HistoryImageOffset) % sizeof(Move) != 0) return -1;
    const int index = (offset - HistoryImageOffset) / static_cast<int>(sizeof(Move));
    return index <= HistoryCapacity ? index : -1;
}

// Creates the file, which must not exist yet, and writes the whole image into it; a file that
// could not be written whole is removed again.
bool writeNewImage(const char* fileName, const SavedGame& image) {
    std::FILE* file = std::fopen(fileName, "wbx");
    if (file == nullptr) return false;
    bool written = std::fwrite(&image, 1, sizeof image, file) == sizeof image;
    if (std::fclose(file) != 0) written = false;
    if (!written) std::remove(fileName);
    return written;
}

bool fileExists(const char* fileName) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(fileName, error));
}

bool readImage(const char* fileName, SavedGame& image) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return false;
    // Exactly the image: neither a byte less nor one more.
    const bool whole = std::fread(&image, 1, sizeof image, file) == sizeof image &&
                       std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    return whole;
}

}  // namespace

SavedGameName savedGameName(uint16_t number) {
    SavedGameName name;
    std::memcpy(name.text, "save.000", 9);
    const unsigned n = number % 1000u;
    name.text[5] = static_cast<char>('0' + n / 100);
    name.text[6] = static_cast<char>('0' + n / 10 % 10);
    name.text[7] = static_cast<char>('0' + n % 10);
    return name;
}

void fillSavedGame(SavedGame& image) {
    EngineSnapshot& e = savedGameArea.engine;
    takeSnapshot(e);
    std::memset(&image, 0, sizeof image);
    image.board = e.board;
    image.pieceList = e.pieceList;
    image.mobilityWeights = e.mobilityWeights;
    std::memcpy(image.history, game.history.records, sizeof image.history);
    image.historyPosOffset = historyOffset(game.history.historyPos);
    image.historyEndOffset = historyOffset(game.history.historyEnd);
    image.sideToMove = e.sideToMove;
    image.gameSideToMove = e.gameSideToMove;
    image.firstFlagByte = game.flags.firstFlagByte;
    image.reserved2 = 0x80;
    image.secondFlagByte = game.flags.secondFlagByte;
    image.gameCastlingRights[0] = e.gameCastlingRights[0];
    image.gameCastlingRights[1] = e.gameCastlingRights[1];
    put16(image.movesAdded, e.movesAdded);
    put16(image.limitLevel, static_cast<uint16_t>(e.limitLevel));
    put16(image.mateCounter, static_cast<uint16_t>(e.mateCounter));
    put16(image.drawScore, static_cast<uint16_t>(e.drawScore));
    image.searchLevel = e.searchLevel;
    image.boardFlipped = boardFlipped();
    image.endMark = SavedGameEndMark;
}

bool isAcceptableSavedGame(const SavedGame& image) {
    if (image.endMark != SavedGameEndMark) return false;
    if (image.searchLevel < MinSearchLevel || image.searchLevel > MaxSearchLevel) return false;
    const auto isSide = [](uint8_t side) { return side == WhiteToMove || side == BlackToMove; };
    if (!isSide(image.gameSideToMove) || !isSide(image.sideToMove)) return false;
    // The weights are a constant table, stored only to keep the image's layout.
    if (std::memcmp(&image.mobilityWeights, &InitialMobilityWeights, sizeof(MobilityWeights)) != 0)
        return false;
    const int pos = historyIndex(image.historyPosOffset);
    const int end = historyIndex(image.historyEndOffset);
    if (pos < 0 || end < 0 || pos > end) return false;
    engineOfImage(image, savedGameArea.engine);
    return isPlayableGame(savedGameArea.engine,
                          std::span<const Move>(image.history, static_cast<size_t>(end)),
                          static_cast<unsigned>(pos));
}

void takeSavedGame(const SavedGame& image) {
    engineOfImage(image, savedGameArea.engine);
    restoreSnapshot(savedGameArea.engine);
    std::memcpy(game.history.records, image.history, sizeof game.history.records);
    game.history.historyPos = static_cast<uint16_t>(historyIndex(image.historyPosOffset));
    game.history.historyEnd = static_cast<uint16_t>(historyIndex(image.historyEndOffset));
    game.flags.firstFlagByte = image.firstFlagByte;
    game.flags.secondFlagByte = image.secondFlagByte;
    setBoardFlipped(image.boardFlipped);
}

bool saveGame() {
    // The next number whose file does not exist yet: a save never replaces an earlier game.
    uint16_t number = game.play.fileNumber;
    for (int tries = 0; tries < SavedGameNames; ++tries) {
        ++number;
        const SavedGameName name = savedGameName(number);
        if (fileExists(name.text)) continue;
        fillSavedGame(savedGameArea.image);
        if (!writeNewImage(name.text, savedGameArea.image)) break;
        game.play.fileNumber = number;
        return true;
    }
    errorSound();
    return false;
}

bool loadGame() {
    if (game.play.fileNumber == 0) game.play.fileNumber = 1;
    const SavedGameName name = savedGameName(game.play.fileNumber);
    ++game.play.fileNumber;
    if (!readImage(name.text, savedGameArea.image) || !isAcceptableSavedGame(savedGameArea.image)) {
        --game.play.fileNumber;
        errorSound();
        return false;
    }
    takeSavedGame(savedGameArea.image);
    return true;
}

}  // namespace tavlo
