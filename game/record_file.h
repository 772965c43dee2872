// The record file "mosse.txt" in the current directory: only ever appended to, one numbered
// line per move pair, a blank line at the start of every game.
#pragma once

#include <cstddef>

namespace tavlo {

inline constexpr const char* RecordFileName = "mosse.txt";

// Appends the bytes to the record file, creating it when missing. A failure plays the error
// sound; the answer says whether every byte was written.
bool appendToRecordFile(const char* bytes, size_t count);
// Appends the move line's newest part: after White's move the line break, number and White's
// move (15 bytes); after Black's a space and Black's move (9 bytes).
void recordMoveToFile();

}  // namespace tavlo
