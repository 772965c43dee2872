/*
 * Writes the from square, then the to square, and adds a piece letter only for promotions.
 */
#include "engine/coordinate_notation.h"

namespace tavlo {

std::string coordinateText(const Move& move) {
    std::string text = std::string(squareName(move.from).chars) + squareName(move.to).chars;
    if (kindOf(move) == MoveKind::Promotion) text += pieceLetter(move.promoType);
    return text;
}

}  // namespace tavlo
