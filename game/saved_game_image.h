// The saved-game image: the whole game state as one 8 614-byte record, as the files "save.001",
// "save.002", ... hold it. Multi-byte values are little-endian; the 16-bit values that fall on
// odd offsets are kept as byte pairs. This part needs only the engine, so that the engine's
// command line reads and writes saved games too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "engine/move.h"
#include "engine/position.h"
#include "game/command_flags.h"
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

// The history index an image offset names, or -1 when it names no record boundary.
int historyIndex(uint16_t offset);

// The image of the engine's snapshot and the game's own values beside it.
void fillSavedGame(SavedGame& image, const EngineSnapshot& engine, const GameHistory& history,
                   const CommandFlags& flags, uint8_t boardFlipped);
// The engine's part of the image.
void engineOfImage(const SavedGame& image, EngineSnapshot& engine);
// Whether the image is a whole, consistent game that can be taken in: its end mark, a level
// of the game, side codes, the constant weights, history offsets in order, a drawScore short
// of the mate values, and a game `engine` can play. The engine checks it on its own scratch
// records: its position and root Moves stay as they were.
bool isAcceptableSavedGame(Engine& engine, const SavedGame& image);

// Reads a file that holds exactly one image (neither a byte less nor one more).
bool readSavedGameFile(const char* fileName, SavedGame& image);
// Creates the file, which must not exist yet, holding the whole image, or leaves no file at
// all, even when the program is killed midway. On failure errno says why (EEXIST: the name is
// taken).
bool writeNewSavedGameFile(const char* fileName, const SavedGame& image);

}  // namespace tavlo
