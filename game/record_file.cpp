#include "game/record_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/game.h"
#include "game/notation.h"
#include "game/presenting.h"
#include "sound/speaker_effects.h"

namespace tavlo {

namespace {

// Appends the bytes whole or not at all: a write that stops short (a full disk) is cut back to
// the file's former length, so the record never holds a torn line.
bool appendWhole(const char* bytes, size_t count) {
    // Append mode needs no read permission and can never empty the file.
    std::FILE* file = std::fopen(RecordFileName, "ab");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::error_code error;
    const auto formerLength = std::filesystem::file_size(RecordFileName, error);
    bool written = !error && std::fwrite(bytes, 1, count, file) == count;
    if (std::fclose(file) != 0) written = false;
    if (!written && !error) std::filesystem::resize_file(RecordFileName, formerLength, error);
    return written;
}

}  // namespace

bool appendToRecordFile(const char* bytes, size_t count) {
    const bool written = appendWhole(bytes, count);
    game.recordPieceLost = !written;
    if (!written) {
        showScreen();
        errorSound();
    }
    return written;
}

void recordPairStart() { appendToRecordFile(game.moveLine.text, 15); }

void recordMoveToFile(const Move& move) {
    if (sideOf(move.mover) == WhiteToMove) {
        recordPairStart();
    } else if (!game.recordPieceLost) {
        appendToRecordFile(game.moveLine.text + 15, 9);
    } else {
        // The line Black's move would end lost its start: the move begins a line of its own,
        // its number and a blank White field, as a pair that Black begins.
        char line[24];
        std::memcpy(line, game.moveLine.text, sizeof line);
        std::memset(line + MoveLineWhiteOffset, ' ', MoveLineBlackOffset - MoveLineWhiteOffset);
        appendToRecordFile(line, sizeof line);
    }
}

}  // namespace tavlo
