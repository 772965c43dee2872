// The door's small vocabulary, which the engine's own records use as well: the levels, the
// values of a mate, the mode flags of the inner entry and the progress hooks.
#pragma once

#include <cstdint>

namespace tavlo {

constexpr uint8_t MinSearchLevel = 2;
constexpr uint8_t MaxSearchLevel = 12;
constexpr uint8_t InitialSearchLevel = 4;

// A best value at or beyond this (or at or below its negation, down to -32767) shows a forced
// mate: 32766 - n for a mate given at level n, its negation for a mate suffered.
constexpr int16_t MateThreshold = 32754;
// The moves the mating side still needs after the Move valued `score`: 0 or less when that
// Move mates. `mate` is false when the value shows no forced mate.
struct MateDistance {
    bool mate;
    int moves;
};
constexpr MateDistance mateDistance(int16_t score) {
    const bool mate = score >= MateThreshold || (score >= -32767 && score <= -MateThreshold);
    const int distance = 32768 - (score < 0 ? -score : score);
    return {mate, distance / 2 - 1};
}

// The engine's inner entry takes its work as a mode byte of these flags; the engine's command
// line names its searches by them.
enum EngineMode : uint8_t {
    CheckTest = 0x80,  // is the king of sideToMove attacked?
    PlayMove = 0x40,   // make the given Move at the root
    KeepLists = 0x20,  // search again over the root list left by the previous call
    TwoPly = 0x10,     // search to depth 2 instead of searchLevel
    Silent = 0x01,     // no progress display
};

// The game installs these; the engine calls them and knows nothing of the display.
struct ProgressHooks {
    void (*engineCallStarted)() = nullptr;  // at the start of every engine operation
    void (*progressReached)() = nullptr;  // each time a search's generated total passes 524 288 * k
};

}  // namespace tavlo
