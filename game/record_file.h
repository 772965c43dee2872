// The record file "mosse.txt" in the current directory: only ever appended to, one numbered
// line per move pair, a blank line at the start of every game.
#pragma once

#include <cstddef>

#include "engine/move.h"

namespace tavlo {

inline constexpr const char* RecordFileName = "mosse.txt";

// Appends the bytes to the record file, creating it when missing. The bytes go in whole or not
// at all: a failure plays the error sound and leaves the file at its former length. The answer
// says whether they were written.
bool appendToRecordFile(const char* bytes, size_t count);
// Appends the start of the move line's pair: the line break, number and White's move (15 bytes).
void recordPairStart();
// Appends the move line's newest part: after White's move the line break, number and White's
// move (15 bytes); after Black's a space and Black's move (9 bytes), or, when the last piece
// could not be written, the line break, number, a blank White field and Black's move, so that
// no line holds a move of another pair.
void recordMoveToFile(const Move& move);

}  // namespace tavlo
