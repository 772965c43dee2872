// Sets the engine's position from Forsyth-Edwards notation, placing the pieces into the 32
// slots by one fixed rule (the slot decides square tables, weights and generation order).
#pragma once

#include <string>

namespace tavlo {

// Six-field or four-field FEN, or "startpos". On success the position, gameSideToMove (and
// sideToMove with it), gameCastlingRights, the game's en-passant square and drawScore (0) are
// set. On failure nothing is changed and `error` says why.
bool setUpFromFen(const std::string& fen, std::string& error);

}  // namespace tavlo
