// The board as the display shows it, made from the engine's position: each square's piece
// picture.
#pragma once

namespace tavlo {

// Draws the board's squares that changed since it was last drawn (all after invalidateBoard).
// Leaves the pointer to the caller.
void showBoard();

}  // namespace tavlo
