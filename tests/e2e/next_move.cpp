// next_move RECORD_FILE
// Replays the last game of a record file ("mosse.txt") on the engine and prints, in coordinate
// notation (e7e5), the move a level-2 search chooses for the side to move. The reply-time
// measurement uses it to play real games in the window.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "engine/coordinate_notation.h"
#include "engine/fen.h"
#include "engine/search.h"

namespace {

using namespace tavlo;

Square squareNamed(const std::string& s, size_t at) {
    return static_cast<Square>(16 * ('8' - s[at + 1]) + (s[at] - 'a'));
}

void listRoot() { runEngine(TwoPly | Silent); }

// Plays the root Move the notation names; false when there is none.
bool play(const std::string& text) {
    listRoot();
    const bool white = position.gameSideToMove == WhiteToMove;
    Square from, to;
    uint8_t promo = 0;
    if (text.rfind("ROOO", 0) == 0 || text.rfind("ROO", 0) == 0) {
        from = white ? 0x74 : 0x04;
        to = static_cast<Square>(text.rfind("ROOO", 0) == 0 ? from - 2 : from + 2);
    } else {
        from = squareNamed(text, 1);
        to = squareNamed(text, 4);
        if (text.size() > 7 && text[6] == '=') {
            const char letters[] = "TDAC";
            const uint8_t types[] = {Rook, Queen, Bishop, Knight};
            for (int i = 0; i < 4; ++i)
                if (text[7] == letters[i]) promo = types[i];
        }
    }
    for (Move& m : listOf(rootNode())) {
        if (fromSquare(m) != from || toSquare(m) != to) continue;
        if (promo != 0 && m.promoType != promo) continue;
        runEngine(PlayMove | Silent, &m);
        gameEpSquare() = rootNode().epSquare;
        const CastlingRights mover = rootNode().castlingRights;
        position.gameCastlingRights[0] = position.gameCastlingRights[1];
        position.gameCastlingRights[1] = mover;
        position.gameSideToMove = otherSide(position.gameSideToMove);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: next_move RECORD_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t lastGame = record.rfind("\r\n\r\n");
    if (lastGame != std::string::npos) record = record.substr(lastGame);

    std::string error;
    setUpFromFen("startpos", error);
    const std::regex move("R(OOO|OO)|[RTDACP][a-h][1-8][-x][a-h][1-8](=[TDAC])?");
    for (std::sregex_iterator i(record.begin(), record.end(), move), end; i != end; ++i) {
        if (!play(i->str())) {
            std::fprintf(stderr, "cannot replay %s\n", i->str().c_str());
            return 1;
        }
    }
    search.searchLevel = 2;
    if (runEngine(Silent) || rootNode().bestMove == NoMove) {
        std::fprintf(stderr, "no legal move\n");
        return 1;
    }
    std::printf("%s\n", coordinateText(moveAt(rootNode().bestMove)).c_str());
    return 0;
}
