// The one entry to the engine: runEngine with an EngineMode byte.
#pragma once

#include <cstdint>

#include "engine/move.h"
#include "engine/search_node.h"

namespace tavlo {

// The search levels the game offers.
constexpr uint8_t MinSearchLevel = 2;
constexpr uint8_t MaxSearchLevel = 12;

enum EngineMode : uint8_t {
    CheckTest = 0x80,  // is the king of sideToMove attacked?
    PlayMove = 0x40,   // make the given Move at the root
    KeepLists = 0x20,  // search again over the root list left by the previous call
    TwoPly = 0x10,     // search to depth 2 instead of searchLevel
    Silent = 0x01,     // no progress display
};

// CheckTest: answers whether the king of sideToMove is attacked. PlayMove: makes `move` at
// the root and answers false. A search: leaves bestMove, bestScore and legalCount in the
// root node (and its list in the arena) and answers whether legalCount is 0.
bool runEngine(uint8_t mode, Move* move = nullptr);

// Whether the reply to this root Move could capture a king in the last search.
bool isIllegalAtRoot(MoveIndex index);

// The game installs these; the engine calls them and knows nothing of the display.
struct ProgressHooks {
    void (*engineCallStarted)() = nullptr;  // at the start of every runEngine call
    void (*progressReached)() = nullptr;    // each time generatedTotal passes 524 288 * k
};
void installProgressHooks(ProgressHooks hooks);

// Every record zero, the parent record's bestScore -32768, drawScore 0, searchLevel 4: the
// engine as the program starts.
void resetEngine();

}  // namespace tavlo
