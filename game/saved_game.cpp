#include "game/saved_game.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/search.h"
#include "game/command_flags.h"
#include "game/play_state.h"
#include "game/saved_game_check.h"
#include "sound/speaker_effects.h"
#include "ui/board_view.h"

namespace tavlo {

namespace {

// The one image buffer: built here before a save, read into here before a load is accepted.
struct SavedGameArea {
    SavedGame image;
};
SavedGameArea savedGameArea;

void put16(uint8_t (&bytes)[2], uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
uint16_t get16(const uint8_t (&bytes)[2]) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

uint16_t historyOffset(uint16_t index) { return static_cast<uint16_t>(HistoryImageOffset + sizeof(Move) * index); }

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
    std::memset(&image, 0, sizeof image);
    image.board = position.board;
    image.pieceList = position.pieceList;
    image.mobilityWeights = position.mobilityWeights;
    std::memcpy(image.history, gameHistory.records, sizeof image.history);
    image.historyPosOffset = historyOffset(gameHistory.historyPos);
    image.historyEndOffset = historyOffset(gameHistory.historyEnd);
    image.sideToMove = position.sideToMove;
    image.gameSideToMove = position.gameSideToMove;
    image.firstFlagByte = commandFlags.firstFlagByte;
    image.reserved2 = 0x80;
    image.secondFlagByte = commandFlags.secondFlagByte;
    image.gameCastlingRights[0] = position.gameCastlingRights[0];
    image.gameCastlingRights[1] = position.gameCastlingRights[1];
    put16(image.movesAdded, search.movesAdded);
    put16(image.limitLevel, static_cast<uint16_t>(search.limitLevel));
    put16(image.mateCounter, static_cast<uint16_t>(search.mateCounter));
    put16(image.drawScore, static_cast<uint16_t>(search.drawScore));
    image.searchLevel = search.searchLevel;
    image.boardFlipped = boardView.boardFlipped;
    image.endMark = SavedGameEndMark;
}

bool isAcceptableSavedGame(const SavedGame& image) {
    if (image.endMark != SavedGameEndMark) return false;
    if (image.searchLevel < MinSearchLevel || image.searchLevel > MaxSearchLevel) return false;
    const auto isSide = [](uint8_t side) { return side == WhiteToMove || side == BlackToMove; };
    if (!isSide(image.gameSideToMove) || !isSide(image.sideToMove)) return false;
    // The weights are a constant table, stored only to keep the image's layout.
    if (std::memcmp(&image.mobilityWeights, &InitialMobilityWeights, sizeof(MobilityWeights)) != 0) return false;
    const int pos = historyIndex(image.historyPosOffset);
    const int end = historyIndex(image.historyEndOffset);
    if (pos < 0 || end < 0 || pos > end) return false;
    return isPlayableSavedGame(image, static_cast<unsigned>(pos), static_cast<unsigned>(end));
}

void takeSavedGame(const SavedGame& image) {
    position.board = image.board;
    position.pieceList = image.pieceList;
    position.mobilityWeights = image.mobilityWeights;
    std::memcpy(gameHistory.records, image.history, sizeof gameHistory.records);
    gameHistory.historyPos = static_cast<uint16_t>(historyIndex(image.historyPosOffset));
    gameHistory.historyEnd = static_cast<uint16_t>(historyIndex(image.historyEndOffset));
    position.sideToMove = image.sideToMove;
    position.gameSideToMove = image.gameSideToMove;
    commandFlags.firstFlagByte = image.firstFlagByte;
    commandFlags.secondFlagByte = image.secondFlagByte;
    position.gameCastlingRights[0] = image.gameCastlingRights[0];
    position.gameCastlingRights[1] = image.gameCastlingRights[1];
    search.movesAdded = get16(image.movesAdded);
    search.limitLevel = static_cast<int16_t>(get16(image.limitLevel));
    search.mateCounter = static_cast<int16_t>(get16(image.mateCounter));
    search.drawScore = static_cast<int16_t>(get16(image.drawScore));
    search.searchLevel = image.searchLevel;
    boardView.boardFlipped = image.boardFlipped;
}

bool saveGame() {
    // The next number whose file does not exist yet: a save never replaces an earlier game.
    uint16_t number = playState.fileNumber;
    for (int tries = 0; tries < SavedGameNames; ++tries) {
        ++number;
        const SavedGameName name = savedGameName(number);
        if (fileExists(name.text)) continue;
        fillSavedGame(savedGameArea.image);
        if (!writeNewImage(name.text, savedGameArea.image)) break;
        playState.fileNumber = number;
        return true;
    }
    errorSound();
    return false;
}

bool loadGame() {
    if (playState.fileNumber == 0) playState.fileNumber = 1;
    const SavedGameName name = savedGameName(playState.fileNumber);
    ++playState.fileNumber;
    if (!readImage(name.text, savedGameArea.image) || !isAcceptableSavedGame(savedGameArea.image)) {
        --playState.fileNumber;
        errorSound();
        return false;
    }
    takeSavedGame(savedGameArea.image);
    return true;
}

}  // namespace tavlo
