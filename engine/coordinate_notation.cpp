#include "engine/coordinate_notation.h"

namespace tavlo {

std::string squareName(Square square) {
    return {static_cast<char>('a' + (square & 7)), static_cast<char>('8' - (square >> 4))};
}

std::string coordinateText(const Move& move) {
    std::string text = squareName(fromSquare(move)) + squareName(toSquare(move));
    if (kindOf(move) == MoveKind::Promotion) {
        switch (move.promoType) {
            case Queen: text += 'q'; break;
            case Rook: text += 'r'; break;
            case Knight: text += 'n'; break;
            default: text += 'b'; break;
        }
    }
    return text;
}

}  // namespace tavlo
