#include "game/saved_game_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>

namespace tavlo {

namespace {

void put16(uint8_t (&bytes)[2], uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
uint16_t get16(const uint8_t (&bytes)[2]) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Gives the file `from` the name `to`, which must be free: a link, which fails when the name
// exists, so no file is ever replaced. A file system without hard links (a browser's) gets a
// rename once the name is seen to be free: there the program is the only writer.
bool takeNewName(const char* from, const char* to) {
    if (link(from, to) == 0) return true;
    if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    if (access(to, F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from, to) == 0;
}

uint16_t historyOffset(uint16_t index) {
    return static_cast<uint16_t>(HistoryImageOffset + sizeof(Move) * index);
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

int historyIndex(uint16_t offset) {
    if (offset < HistoryImageOffset || (offset - HistoryImageOffset) % sizeof(Move) != 0) return -1;
    const int index = (offset - HistoryImageOffset) / static_cast<int>(sizeof(Move));
    return index <= HistoryCapacity ? index : -1;
}

void fillSavedGame(SavedGame& image, const EngineSnapshot& e, const GameHistory& history,
                   const CommandFlags& flags, uint8_t boardFlipped) {
    std::memset(&image, 0, sizeof image);
    image.board = e.board;
    image.pieceList = e.pieceList;
    image.mobilityWeights = e.mobilityWeights;
    std::memcpy(image.history, history.records, sizeof image.history);
    image.historyPosOffset = historyOffset(history.historyPos);
    image.historyEndOffset = historyOffset(history.historyEnd);
    image.sideToMove = e.sideToMove;
    image.gameSideToMove = e.gameSideToMove;
    image.firstFlagByte = flags.firstFlagByte;
    image.reserved2 = 0x80;
    image.secondFlagByte = flags.secondFlagByte;
    image.gameCastlingRights[0] = e.gameCastlingRights[0];
    image.gameCastlingRights[1] = e.gameCastlingRights[1];
    put16(image.movesAdded, e.movesAdded);
    put16(image.limitLevel, static_cast<uint16_t>(e.limitLevel));
    put16(image.mateCounter, static_cast<uint16_t>(e.mateCounter));
    put16(image.drawScore, static_cast<uint16_t>(e.drawScore));
    image.searchLevel = e.searchLevel;
    image.boardFlipped = boardFlipped;
    image.endMark = SavedGameEndMark;
}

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

bool isAcceptableSavedGame(Engine& engine, const SavedGame& image) {
    if (image.endMark != SavedGameEndMark) return false;
    if (image.searchLevel < MinSearchLevel || image.searchLevel > MaxSearchLevel) return false;
    const auto isSide = [](uint8_t side) { return side == WhiteToMove || side == BlackToMove; };
    if (!isSide(image.gameSideToMove) || !isSide(image.sideToMove)) return false;
    // The game's balance of material and squares never reaches the values of a mate, which
    // would make the search take a stalemate for one.
    const auto drawScore = static_cast<int16_t>(get16(image.drawScore));
    if (drawScore <= -MateThreshold || drawScore >= MateThreshold) return false;
    // The weights are a constant table, stored only to keep the image's layout.
    if (std::memcmp(&image.mobilityWeights, &InitialMobilityWeights, sizeof(MobilityWeights)) != 0)
        return false;
    const int pos = historyIndex(image.historyPosOffset);
    const int end = historyIndex(image.historyEndOffset);
    if (pos < 0 || end < 0 || pos > end) return false;
    EngineSnapshot checked;  // the engine's part of the image
    engineOfImage(image, checked);
    return engine.isPlayableGame(checked,
                                 std::span<const Move>(image.history, static_cast<size_t>(end)),
                                 static_cast<unsigned>(pos));
}

bool readSavedGameFile(const char* fileName, SavedGame& image) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return false;
    const bool whole = std::fread(&image, 1, sizeof image, file) == sizeof image &&
                       std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    return whole;
}

bool writeNewSavedGameFile(const char* fileName, const SavedGame& image) {
    // The image goes whole into a temporary file beside the new one, which only then takes the
    // name. A run killed midway leaves at most the temporary file, never a torn save; the
    // process number in its name keeps two games in one folder apart, and a file left so by an
    // earlier process of the same number is removed first.
    char temporary[PATH_MAX];
    if (std::snprintf(temporary, sizeof temporary, "%s.%ld.tmp", fileName,
                      static_cast<long>(getpid())) >= static_cast<int>(sizeof temporary)) {
        errno = ENAMETOOLONG;
        return false;
    }
    unlink(temporary);
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return false;
    bool whole = writeAll(fd, &image, sizeof image) && fsync(fd) == 0;
    whole = close(fd) == 0 && whole;
    whole = whole && takeNewName(temporary, fileName);
    const int error = errno;
    unlink(temporary);  // gone already after a rename
    errno = error;
    return whole;
}

}  // namespace tavlo
