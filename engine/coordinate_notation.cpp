#include "engine/coordinate_notation.h"

namespace tavlo {

std::string coordinateText(const Move& move) {
    std::string text = std::string(squareName(move.from).chars) + squareName(move.to).chars;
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
