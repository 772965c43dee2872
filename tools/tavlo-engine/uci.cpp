#include "tools/tavlo-engine/uci.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/coordinate_notation.h"
#include "engine/engine.h"

namespace tavlo {

namespace {

struct UciSession {
    std::ostream& out;
    int highestLevel;
    int level = InitialSearchLevel;
    std::string position = "startpos";  // the last position command that was taken whole
    std::vector<std::string> moves = {};
    bool pendingBestMove = false;  // an infinite search waits for "stop"
    std::string bestMove = {};
};

// Sets up the FEN and plays the moves as the game plays them. Answers the first move that is
// not legal there, or an empty text when all were played.
std::string reach(const std::string& fen, const std::vector<std::string>& moves,
                  std::string& error) {
    const uint8_t level = searchLevel();
    resetEngine();
    setSearchLevel(level);
    if (!setUpFromFen(fen, error)) return "fen";
    listMoves();
    for (const std::string& text : moves) {
        MoveIndex chosen = NoMove;
        for (MoveIndex i = rootBegin(); i < rootEnd(); ++i) {
            if (coordinateText(rootMove(i)) == text) {
                if (isLegalRootMove(i)) chosen = i;
                break;
            }
        }
        if (chosen == NoMove) return text;
        Move move = rootMove(chosen);
        playGameMove(move);
        passTurn();
    }
    return "";
}

void positionCommand(UciSession& session, std::istringstream& words) {
    std::string word, fen;
    words >> word;
    if (word == "startpos") {
        fen = "startpos";
        words >> word;
    } else if (word == "fen") {
        while (words >> word && word != "moves") fen += (fen.empty() ? "" : " ") + word;
    } else {
        session.out << "info string position needs startpos or fen" << std::endl;
        return;
    }
    std::vector<std::string> moves;
    if (word == "moves")
        while (words >> word) moves.push_back(word);

    std::string error;
    const std::string refused = reach(fen, moves, error);
    if (refused.empty()) {
        session.position = fen;
        session.moves = moves;
        return;
    }
    if (refused == "fen")
        session.out << "info string refused FEN: " << error << std::endl;
    else
        session.out << "info string illegal move " << refused << std::endl;
    reach(session.position, session.moves, error);  // back to the position before
}

// The mate distance in moves of the side to move, as the game announces it; 0 for no mate.
int mateIn(int16_t score) {
    const MateDistance distance = mateDistance(score);  // moves still needed after this one
    if (!distance.mate) return 0;
    return score > 0 ? distance.moves + 1 : -std::max(distance.moves, 1);
}

void goCommand(UciSession& session, std::istringstream& words) {
    int level = session.level;
    bool infinite = false;
    for (std::string word; words >> word;) {
        if (word == "depth") {
            int depth = InitialSearchLevel;
            words >> depth;
            level = std::clamp<int>(depth, MinSearchLevel, MaxSearchLevel);
        } else if (word == "infinite") {
            infinite = true;
        }
    }
    level = std::min(level, session.highestLevel);
    const auto start = std::chrono::steady_clock::now();
    const SearchResult result = searchAtLevel(static_cast<uint8_t>(level), true);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();

    const bool noMove = (result.legalCount & 0xFF) == 0 || result.bestMove == NoMove;
    session.out << "info depth " << level << " score ";
    if (noMove) {
        session.out << (sideToMoveInCheck() ? "mate 0" : "cp 0");
    } else if (int mate = mateIn(result.bestScore)) {
        session.out << "mate " << mate;
    } else {
        session.out << "cp " << result.bestScore;
    }
    const uint32_t nodes = searchFigures().generatedTotal;
    session.out << " nodes " << nodes << " time " << ms << " nps "
                << nodes * 1000ull / static_cast<unsigned long long>(std::max<long long>(ms, 1));
    session.bestMove = noMove ? "0000" : coordinateText(rootMove(result.bestMove));
    if (!noMove) session.out << " pv " << session.bestMove;
    session.out << std::endl;
    // The search leaves the position as it was; list its Moves again for the next command.
    listMoves();
    session.pendingBestMove = infinite;
    if (!infinite) session.out << "bestmove " << session.bestMove << std::endl;
}

// Option names are compared without regard to case, as clients may send them either way.
bool sameName(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

void setOption(UciSession& session, std::istringstream& words) {
    std::string word, name, value;
    words >> word;  // "name"
    while (words >> word && word != "value") name += (name.empty() ? "" : " ") + word;
    words >> value;
    if (!sameName(name, "Level")) {
        session.out << "info string unknown option " << name << std::endl;
        return;
    }
    // A value that is not a number leaves the level as it was.
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != 0) {
        session.out << "info string Level needs a number: " << value << std::endl;
        return;
    }
    session.level = static_cast<int>(std::clamp<long>(number, MinSearchLevel, MaxSearchLevel));
}

}  // namespace

int runUci(std::istream& in, std::ostream& out, int highestLevel) {
    UciSession session{
        .out = out, .highestLevel = std::clamp<int>(highestLevel, MinSearchLevel, MaxSearchLevel)};
    std::string error;
    reach(session.position, session.moves, error);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "uci") {
            out << "id name Tavlo\nid author the Tavlo developers\n"
                << "option name Level type spin default " << int{InitialSearchLevel} << " min "
                << int{MinSearchLevel} << " max " << int{MaxSearchLevel} << "\nuciok" << std::endl;
        } else if (command == "isready") {
            out << "readyok" << std::endl;
        } else if (command == "ucinewgame") {
            session.position = "startpos";
            session.moves.clear();
            reach(session.position, session.moves, error);
        } else if (command == "setoption") {
            setOption(session, words);
        } else if (command == "position") {
            positionCommand(session, words);
        } else if (command == "go") {
            goCommand(session, words);
        } else if (command == "stop" && session.pendingBestMove) {
            out << "bestmove " << session.bestMove << std::endl;
            session.pendingBestMove = false;
        } else if (command == "quit") {
            break;
        }
    }
    return 0;
}

}  // namespace tavlo
