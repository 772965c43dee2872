// next_move RECORD_FILE
// Replays the last game of a record file ("mosse.txt") on the engine and prints, in coordinate
// notation (e7e5), the move a level-2 search chooses for the side to move. The reply-time
// measurement uses it to play real games in the window.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/coordinate_notation.h"
#include "engine/engine.h"

namespace {

using namespace tavlo;

Square squareNamed(const std::string& s, size_t at) {
    Square square = 0;
    parseSquare(s.c_str() + at, square);
    return square;
}

bool in(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// The length of the move text at `at` ("ROO", "ROOO", "Pe2-e4", "Pe7xd8=C"), or 0.
size_t moveTextAt(const std::string& s, size_t at) {
    if (s.compare(at, 4, "ROOO") == 0) return 4;
    if (s.compare(at, 3, "ROO") == 0) return 3;
    if (at + 6 > s.size()) return 0;
    if (!in(s[at], "RTDACP") || !in(s[at + 1], "abcdefgh") || !in(s[at + 2], "12345678") ||
        !in(s[at + 3], "-x") || !in(s[at + 4], "abcdefgh") || !in(s[at + 5], "12345678"))
        return 0;
    return at + 8 <= s.size() && s[at + 6] == '=' && in(s[at + 7], "TDAC") ? 8 : 6;
}

// Plays the root Move the notation names, as the game does, and passes the turn; false when
// there is none.
bool play(Engine& engine, const std::string& text) {
    const bool white = engine.gameSideToMove() == WhiteToMove;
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
    for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i) {
        Move m = engine.rootMove(i);
        if (fromSquare(m) != from || toSquare(m) != to) continue;
        if (promo != 0 && m.promoType != promo) continue;
        engine.playGameMove(m);
        engine.passTurn();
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

    static Engine engine;
    std::string error;
    engine.setUpFromFen("startpos", error);
    engine.listMoves();
    for (size_t at = 0; at < record.size();) {
        const size_t length = moveTextAt(record, at);
        if (length == 0) {
            ++at;
            continue;
        }
        const std::string text = record.substr(at, length);
        if (!play(engine, text)) {
            std::fprintf(stderr, "cannot replay %s\n", text.c_str());
            return 1;
        }
        at += length;
    }
    const SearchResult result = engine.searchAtLevel(2, true);
    if (result.legalCount == 0 || result.bestMove == NoMove) {
        std::fprintf(stderr, "no legal move\n");
        return 1;
    }
    std::printf("%s\n", coordinateText(engine.rootMove(result.bestMove)).c_str());
    return 0;
}
