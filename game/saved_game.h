// Saved games: the whole game state as one 8 614-byte image, in the files "save.001",
// "save.002", ... of the current directory. Multi-byte values are little-endian; the 16-bit
// values that fall on odd offsets are kept as byte pairs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/move.h"
#include "engine/position.h"
#include "game/game_history.h"

namespace tavlo {

constexpr uint16_t SavedGameSize = 8614;
constexpr uint16_t HistoryImageOffset = 384;  // where the history's records start in the image
constexpr uint8_t SavedGameEndMark = 0xA6;    // the low byte of the image's size

struct SavedGame {
    Board board;
    PieceList pieceList;
    MobilityWeights mobilityWeights;
    Move history[HistoryCapacity];
    uint16_t historyPosOffset;  // HistoryImageOffset + 16 * historyPos
    uint16_t historyEndOffset;  // HistoryImageOffset + 16 * historyEnd
    uint8_t reserved1[12];
    uint8_t sideToMove;
    uint8_t gameSideToMove;
    uint8_t firstFlagByte;
    uint8_t reserved2;  // 0x80
    uint8_t secondFlagByte;
    uint8_t gameCastlingRights[2];
    uint8_t reserved3[2];
    uint8_t movesAdded[2];  // engine working values: every search sets them again
    uint8_t limitLevel[2];
    uint8_t reserved4[2];
    uint8_t mateCounter[2];
    uint8_t drawScore[2];
    uint8_t searchLevel;
    uint8_t boardFlipped;
    uint8_t endMark;  // SavedGameEndMark
};
static_assert(sizeof(SavedGame) == SavedGameSize);
static_assert(offsetof(SavedGame, pieceList) == 128);
static_assert(offsetof(SavedGame, mobilityWeights) == 256);
static_assert(offsetof(SavedGame, history) == HistoryImageOffset);
static_assert(offsetof(SavedGame, historyPosOffset) == 8576);
static_assert(offsetof(SavedGame, historyEndOffset) == 8578);
static_assert(offsetof(SavedGame, sideToMove) == 8592);
static_assert(offsetof(SavedGame, gameSideToMove) == 8593);
static_assert(offsetof(SavedGame, firstFlagByte) == 8594);
static_assert(offsetof(SavedGame, secondFlagByte) == 8596);
static_assert(offsetof(SavedGame, gameCastlingRights) == 8597);
static_assert(offsetof(SavedGame, movesAdded) == 8601);
static_assert(offsetof(SavedGame, limitLevel) == 8603);
static_assert(offsetof(SavedGame, mateCounter) == 8607);
static_assert(offsetof(SavedGame, drawScore) == 8609);
static_assert(offsetof(SavedGame, searchLevel) == 8611);
static_assert(offsetof(SavedGame, boardFlipped) == 8612);
static_assert(offsetof(SavedGame, endMark) == 8613);

// "save.NNN" with NNN = number modulo 1000, three digits: 1000 names in all.
constexpr int SavedGameNames = 1000;
struct SavedGameName {
    char text[9];
};
SavedGameName savedGameName(uint16_t number);

// The image of the present game state.
void fillSavedGame(SavedGame& image);
// Whether the image is a whole, consistent game that can be taken in.
bool isAcceptableSavedGame(const SavedGame& image);
// Replaces the game state with the image (which must be acceptable).
void takeSavedGame(const SavedGame& image);

// Writes the image to the first saved-game file after fileNumber that does not exist yet
// (wrapping after save.999) and sets fileNumber to it. When every name is taken or the write
// fails, plays the error sound and leaves fileNumber and every file as they were. Answers
// whether it was saved.
bool saveGame();
// Reads the saved-game file of fileNumber (then one higher). A missing, short, long or
// inconsistent file plays the error sound and leaves the game exactly as it was.
bool loadGame();

}  // namespace tavlo
