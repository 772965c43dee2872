#include "game/game_history.h"

#include <cstring>

#include "game/game.h"

namespace tavlo {

void clearHistory() {
    std::memset(game.history.records, 0, sizeof game.history.records);
    game.history.historyPos = 0;
    game.history.historyEnd = 0;
}

void appendHistory(const Move& move) {
    GameHistory& h = game.history;
    if (h.historyPos == HistoryCapacity) {
        // Full (and then historyEnd = historyPos): slide the window by one record. Keeping
        // the move unrecorded instead would make the next take-back retract the wrong move.
        std::memmove(&h.records[0], &h.records[1], sizeof(Move) * (HistoryCapacity - 1));
        h.historyPos = HistoryCapacity - 1;
        h.historyEnd = HistoryCapacity - 1;
    }
    if (h.historyPos == h.historyEnd) ++h.historyEnd;
    // A replayed record is copied onto itself.
    std::memmove(&h.records[h.historyPos], &move, sizeof(Move));
    ++h.historyPos;
}

}  // namespace tavlo
