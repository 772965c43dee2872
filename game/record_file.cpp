#include "game/record_file.h"

#include <cstdio>

#include "engine/position.h"
#include "game/notation.h"
#include "sound/speaker_effects.h"

namespace tavlo {

bool appendToRecordFile(const char* bytes, size_t count) {
    std::FILE* file = std::fopen(RecordFileName, "r+b");
    if (file == nullptr) file = std::fopen(RecordFileName, "wb");
    if (file == nullptr) {
        errorSound();
        return false;
    }
    if (std::fseek(file, 0, SEEK_END) != 0) {
        errorSound();
        std::fclose(file);
        return false;
    }
    bool written = std::fwrite(bytes, 1, count, file) == count;
    // The bytes reach the file only when it is closed, so a close failure is a write failure.
    if (std::fclose(file) != 0) written = false;
    if (!written) errorSound();
    return written;
}

void recordMoveToFile() {
    if (position.sideToMove == WhiteToMove)
        appendToRecordFile(moveLine.text, 15);
    else
        appendToRecordFile(moveLine.text + 15, 9);
}

}  // namespace tavlo
