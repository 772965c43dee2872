#include "tools/tavlo-engine/uci.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/coordinate_notation.h"
#include "engine/engine.h"

namespace tavlo {

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;
using std::chrono::duration_cast;

constexpr int PawnValue = 210;  // the engine's pawn, shown as 100 centipawns
// Kept off a movetime for the answer's way through the pipe.
constexpr Micros PipeMargin{30000};
// Never spent from the clock: the pipe's and the interface's own delays.
constexpr Micros ClockReserve{100000};
// The longest time a go may give: a quarter of the clock's range (some 73 years), so that a
// time point that far from now, and a few such times added up, still fit its count. A longer
// time is taken as this one.
constexpr Micros LongestTime = duration_cast<Micros>(Clock::duration::max() / 4);
// Moves still to play when the clock names none.
constexpr int AssumedMovesToGo = 30;
// The growth of the generated count from one level to the next, before two levels have shown it.
constexpr uint64_t FirstGrowth = 10;

// The game so far, for the draws the opponent could claim.
struct History {
    std::vector<std::string> keys;  // every position reached, the current one last
    int halfMoves = 0;              // since the last capture or pawn move
};

// What one go may spend and which root Moves it may answer.
struct Limits {
    int level = MaxSearchLevel;
    uint64_t nodes = 0;  // 0: no limit
    bool timed = false;
    Micros budget{0};  // a level starts only when its predicted cost fits in what is left of it
    Micros hard{0};    // a level still running then is stopped
    bool infinite = false;
    bool ponder = false;                   // the limits hold only from ponderhit on
    std::vector<std::string> searchMoves;  // empty: every legal Move
};

struct UciSession {
    UciSession(std::ostream& stream, int highest) : out(stream), highestLevel(highest) {}

    std::ostream& out;
    std::mutex outMutex;
    int highestLevel;
    int level = MaxSearchLevel;
    std::string position = "startpos";  // the last position command that was taken whole
    std::vector<std::string> moves;
    History history;

    // Lines from the reader thread, and the search thread's word that it has finished.
    std::mutex inboxMutex;
    std::condition_variable inboxChanged;
    std::deque<std::string> lines;
    bool searchFinished = false;

    std::thread searcher;
    bool searching = false;  // the search thread runs, or has finished and is not yet joined
    bool infinite = false;   // its bestmove waits for stop
    bool pondering = false;  // it is a go ponder's search, which ponderhit replaces
    Limits ponderhitLimits;  // the go ponder's limits, for the search after ponderhit
    Clock::time_point hardLimit;
    bool timed = false;
    std::string bestMove;  // the search thread's answer, read once it is joined
    int writeError = 0;    // the errno of the first line that could not be written

    void say(const std::string& line) {
        const std::lock_guard lock(outMutex);
        errno = 0;
        out << line << std::endl;
        if (!out && writeError == 0) writeError = errno != 0 ? errno : EIO;
    }
};

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int kindOf(uint8_t type) { return static_cast<int>(kindOfType(type)); }

// The board by kind and colour and the side to move: what makes a position the same for the
// repetition rule (castling rights aside).
std::string positionKey(SideCode side) {
    std::string key;
    for (unsigned row = 0; row < 8; ++row) {
        for (unsigned file = 0; file < 8; ++file) {
            const PieceId piece = pieceAt(squareAt(row, file));
            key += piece == 0 ? '.'
                              : static_cast<char>('a' + kindOf(pieceType(piece)) +
                                                  8 * static_cast<int>(colourOf(piece)));
        }
    }
    return key + (side == WhiteToMove ? 'w' : 'b');
}

// The material on the board from the side to move's view, in centipawns at the values players
// count by (pawn 1, knight and bishop 3, rook 5, queen 9): the engine's own values weigh a queen
// as twelve pawns.
int material() {
    constexpr int Values[7] = {0, 500, 900, 300, 300, 100, 0};  // by PieceKind
    const unsigned mover = gameSideToMove() == WhiteToMove ? 0 : 1;
    int sum = 0;
    for (unsigned row = 0; row < 8; ++row) {
        for (unsigned file = 0; file < 8; ++file) {
            const PieceId piece = pieceAt(squareAt(row, file));
            if (piece == 0) continue;
            const int value = Values[kindOf(pieceType(piece))];
            sum += colourOf(piece) == mover ? value : -value;
        }
    }
    return sum;
}

// The fifth field of a FEN, the half-moves since the last capture or pawn move, counted up to
// the hundred that let the opponent claim a draw; 0 when absent.
int halfMoveClock(const std::string& fen) {
    std::istringstream fields(fen);
    std::string field;
    for (int i = 0; i < 5 && fields >> field; ++i) {
    }
    char* end = nullptr;
    const long clock = std::strtol(field.c_str(), &end, 10);
    const bool given = fen != "startpos" && !field.empty() && *end == 0;
    return given ? static_cast<int>(std::clamp(clock, 0L, 100L)) : 0;
}

// Sets up the FEN and plays the moves as the game plays them, recording the positions met.
// Answers the first move that is not legal there, or an empty text when all were played.
std::string reach(const std::string& fen, const std::vector<std::string>& moves, History& history,
                  std::string& error) {
    const uint8_t level = searchLevel();
    resetEngine();
    setSearchLevel(level);
    if (!setUpFromFen(fen, error)) return "fen";
    listMoves();
    history.keys.assign(1, positionKey(gameSideToMove()));
    history.halfMoves = halfMoveClock(fen);
    for (const std::string& text : moves) {
        const std::string wanted = lowered(text);  // promotions in either case
        MoveIndex chosen = NoMove;
        for (MoveIndex i = rootBegin(); i < rootEnd(); ++i) {
            if (coordinateText(rootMove(i)) == wanted) {
                if (isLegalRootMove(i)) chosen = i;
                break;
            }
        }
        if (chosen == NoMove) return text;
        Move move = rootMove(chosen);
        const bool resets = move.captured != 0 || isPawnType(pieceType(move.mover));
        history.halfMoves = resets ? 0 : history.halfMoves + 1;
        playGameMove(move);
        passTurn();
        history.keys.push_back(positionKey(gameSideToMove()));
    }
    return "";
}

void positionCommand(UciSession& session, std::istringstream& words) {
    std::string word, fen;
    words >> word;
    if (word == "startpos") {
        fen = "startpos";
        word.clear();
        words >> word;
    } else if (word == "fen") {
        while (words >> word && word != "moves") fen += (fen.empty() ? "" : " ") + word;
        if (word != "moves") word.clear();
    } else {
        session.say("info string position needs startpos or fen");
        return;
    }
    if (!word.empty() && word != "moves") {
        session.say("info string position: unknown word " + word);
        return;
    }
    std::vector<std::string> moves;
    while (words >> word) moves.push_back(word);

    std::string error;
    const std::string refused = reach(fen, moves, session.history, error);
    if (refused.empty()) {
        session.position = fen;
        session.moves = moves;
        return;
    }
    if (refused == "fen")
        session.say("info string refused FEN: " + error);
    else
        session.say("info string illegal move " + refused);
    reach(session.position, session.moves, session.history, error);  // back to the position before
}

// The mate distance in moves of the side to move, as the game announces it; 0 for no mate.
int mateIn(int16_t score) {
    const MateDistance distance = mateDistance(score);  // moves still needed after this one
    if (!distance.mate) return 0;
    return score > 0 ? distance.moves + 1 : -std::max(distance.moves, 1);
}

// The score a GUI shows: centipawns from the side to move, the material on the board added
// to the search's value (which counts only what the search changes, scaled so that the engine's
// pawn is 100); mates in moves.
int centipawns(int16_t score, int materialTerm) { return materialTerm + score * 100 / PawnValue; }

std::string scoreText(int16_t score, int materialTerm) {
    if (const int mate = mateIn(score)) return "mate " + std::to_string(mate);
    return "cp " + std::to_string(centipawns(score, materialTerm));
}

// Whether, after root Move `index`, the opponent could claim a draw: the position it leaves
// has stood twice before, or fifty moves have passed without a capture or a pawn move.
bool letsOpponentClaimDraw(const History& history, MoveIndex index) {
    const Move& move = rootMove(index);
    if (move.captured == 0 && !isPawnType(pieceType(move.mover)) && history.halfMoves + 1 >= 100)
        return true;
    previewRootMove(index);
    const std::string key = positionKey(otherSide(gameSideToMove()));
    endPreview(index);
    return std::count(history.keys.begin(), history.keys.end(), key) >= 2;
}

// One level's answer: the Move, its value for the side to move, and whether a draw was avoided.
struct Choice {
    std::string move = "0000";
    int16_t score = 0;
    bool avoidedDraw = false;
};

// The search's best Move among those searchmoves allows; when it would let the opponent claim a
// draw while Tavlo stands clearly better, the best by the search's values that does not.
Choice choose(const SearchResult& result, const Limits& limits, const History& history,
              int materialTerm) {
    if ((result.legalCount & 0xFF) == 0 || result.bestMove == NoMove) return {};
    const auto allowed = [&](MoveIndex i) {
        return limits.searchMoves.empty() ||
               std::find(limits.searchMoves.begin(), limits.searchMoves.end(),
                         coordinateText(rootMove(i))) != limits.searchMoves.end();
    };
    RootOrder order;
    orderRootMoves(order);
    MoveIndex chosen = NoMove;
    int16_t score = result.bestScore;
    if (allowed(result.bestMove)) {
        chosen = result.bestMove;
    } else {
        for (uint16_t k = 0; k < order.count && chosen == NoMove; ++k) {
            if (allowed(order.indices[k])) chosen = order.indices[k];
        }
        if (chosen == NoMove) chosen = result.bestMove;  // searchmoves named no legal Move
        score = static_cast<int16_t>(-rootMove(chosen).searchValue);
    }
    Choice choice{coordinateText(rootMove(chosen)), score, false};
    const bool better = !mateDistance(score).mate && centipawns(score, materialTerm) > 100;
    if (!better || !letsOpponentClaimDraw(history, chosen)) return choice;
    for (uint16_t k = 0; k < order.count; ++k) {
        const MoveIndex i = order.indices[k];
        if (i != chosen && allowed(i) && !letsOpponentClaimDraw(history, i))
            return {coordinateText(rootMove(i)), static_cast<int16_t>(-rootMove(i).searchValue),
                    true};
    }
    return choice;
}

// The search thread: levels 2, 3, ... each a whole searchAtLevel, while the limits allow, with
// an info line after each completed level. Leaves its answer in session.bestMove.
void runLevels(UciSession& session, Limits limits, Clock::time_point started) {
    const int materialTerm = material();
    const uint64_t first = generatedCount();
    const bool nodeLimit = limits.nodes && limits.nodes <= UINT64_MAX - first;
    setGeneratedLimit(nodeLimit ? first + limits.nodes : UINT64_MAX);
    uint64_t counts[MaxSearchLevel + 1] = {};  // generated by each completed level
    Choice answer;
    std::string lastInfo;
    for (int level = MinSearchLevel; level <= limits.level; ++level) {
        const uint64_t before = generatedCount();
        const Micros elapsed = duration_cast<Micros>(Clock::now() - started);
        if (level > MinSearchLevel) {
            // The next level's cost: the last count grown as it grew from the level before, at
            // the rate measured so far (in floating point: a count times a time may not fit 64
            // bits).
            const uint64_t last = counts[level - 1], previous = counts[level - 2];
            const uint64_t growth =
                previous ? last / previous + (last % previous != 0) : FirstGrowth;
            const double predicted =
                static_cast<double>(last) * static_cast<double>(std::max<uint64_t>(growth, 1));
            const uint64_t done = before - first;
            if (limits.nodes && done >= limits.nodes) break;
            if (limits.timed && done > 0) {
                const double spent = static_cast<double>(elapsed.count());
                const double micros = predicted * spent / static_cast<double>(done);
                if (spent + micros > static_cast<double>(limits.budget.count())) break;
            }
        }
        const SearchResult result = searchAtLevel(static_cast<uint8_t>(level), true);
        const bool noMove = (result.legalCount & 0xFF) == 0 || result.bestMove == NoMove;
        if (result.stopped && level > MinSearchLevel) break;
        counts[level] = generatedCount() - before;
        answer = choose(result, limits, session.history, materialTerm);
        const uint64_t nodes = generatedCount() - first;
        const auto micros = duration_cast<Micros>(Clock::now() - started).count();
        std::string score = scoreText(answer.score, materialTerm);
        if (noMove) score = sideToMoveInCheck() ? "mate 0" : "cp 0";
        // A search stopped within level 2 answers from the two-ply listing, shown as depth 1.
        // Per second, in two parts: the whole count times a million leaves 64 bits after days.
        const uint64_t t = static_cast<uint64_t>(std::max<long>(micros, 1));
        const uint64_t nps = nodes / t * 1000000 + nodes % t * 1000000 / t;
        lastInfo = "info depth " + std::to_string(result.stopped ? 1 : level) + " score " + score +
                   " nodes " + std::to_string(nodes) + " time " + std::to_string(micros / 1000) +
                   " nps " + std::to_string(nps);
        if (!noMove) lastInfo += " pv " + answer.move;
        session.say(lastInfo);
        if (noMove || result.stopped) break;
    }
    if (answer.avoidedDraw) {
        session.say("info string avoids a draw the opponent could claim: plays " + answer.move);
        session.say(lastInfo);
    }
    setGeneratedLimit(UINT64_MAX);
    listMoves();  // the position stands as before; its Moves listed for the next command
    session.bestMove = answer.move;
}

// Per-move time from the clock: a share of what is left and most of the increment, capped so
// that a long level never spends what the later moves need. Neither time is beyond
// LongestTime, so the sums and products here stay well inside the count.
void setClockLimits(Limits& limits, Micros own, Micros increment, int movesToGo) {
    const Micros usable = std::max(own - ClockReserve, own / 4);
    limits.budget = std::min(usable, own / movesToGo + increment * 3 / 4);
    limits.hard = std::min(usable / (movesToGo > 1 ? 2 : 1), limits.budget * 3);
    limits.budget = std::min(limits.budget, limits.hard);
    limits.timed = true;
}

bool isGoWord(const std::string& word) {
    static const char* const Words[] = {"wtime",     "btime",  "winc",  "binc",
                                        "movestogo", "depth",  "nodes", "movetime",
                                        "infinite",  "ponder", "mate",  "searchmoves"};
    return std::find(std::begin(Words), std::end(Words), word) != std::end(Words);
}

// A count of milliseconds as a time from 0 to LongestTime.
Micros millis(long long count) {
    constexpr long long Longest = LongestTime.count() / 1000;
    return Micros(std::clamp<long long>(count, 0, Longest) * 1000);
}

Limits goLimits(const UciSession& session, std::istringstream& words) {
    Limits limits;
    limits.level = session.level;
    Micros clock[4] = {Micros(-1), Micros(-1), Micros(0), Micros(0)};  // wtime, btime, winc, binc
    int movesToGo = AssumedMovesToGo;
    // A number too large (or too small) for a long long reads as its largest (or smallest).
    const auto number = [&](long long fallback) {
        long long value = fallback;
        if (!(words >> value)) words.clear();
        return value;
    };
    std::string word;
    bool haveWord = static_cast<bool>(words >> word);
    while (haveWord) {
        if (word == "searchmoves") {
            while ((haveWord = static_cast<bool>(words >> word)) && !isGoWord(word))
                limits.searchMoves.push_back(lowered(word));
            continue;
        }
        if (word == "depth") {
            limits.level = static_cast<int>(
                std::clamp<long long>(number(InitialSearchLevel), MinSearchLevel, MaxSearchLevel));
        } else if (word == "nodes") {
            limits.nodes = static_cast<uint64_t>(std::max<long long>(number(1), 1));
        } else if (word == "movetime") {
            const Micros t = millis(number(0));
            limits.hard = t > 2 * PipeMargin ? t - PipeMargin : t / 2;
            limits.budget = limits.hard;
            limits.timed = true;
        } else if (word == "infinite") {
            limits.infinite = true;
            limits.level = MaxSearchLevel;
        } else if (word == "ponder") {
            limits.ponder = true;
        } else if (word == "wtime" || word == "btime" || word == "winc" || word == "binc") {
            const int at = word == "wtime" ? 0 : word == "btime" ? 1 : word == "winc" ? 2 : 3;
            clock[at] = millis(number(0));
        } else if (word == "movestogo") {
            movesToGo = static_cast<int>(std::clamp<long long>(number(1), 1, 1000));
        }
        haveWord = static_cast<bool>(words >> word);
    }
    const unsigned mover = gameSideToMove() == WhiteToMove ? 0 : 1;
    if (!limits.timed && !limits.infinite && clock[mover] >= Micros(0))
        setClockLimits(limits, clock[mover], clock[2 + mover], movesToGo);
    limits.level = std::min(limits.level, session.highestLevel);
    return limits;
}

void launchSearch(UciSession& session, const Limits& limits, Clock::time_point started) {
    clearStop();
    session.searching = true;
    session.infinite = limits.infinite;
    session.timed = limits.timed;
    session.hardLimit = started + limits.hard;
    session.searcher = std::thread([&session, limits, started] {
        runLevels(session, limits, started);
        const std::lock_guard lock(session.inboxMutex);
        session.searchFinished = true;
        session.inboxChanged.notify_one();
    });
}

// A go ponder searches as go infinite while the opponent's clock runs; its own limits wait for
// ponderhit.
void startSearch(UciSession& session, std::istringstream& words) {
    const Clock::time_point started = Clock::now();
    const Limits limits = goLimits(session, words);
    session.pondering = limits.ponder;
    if (!limits.ponder) {
        launchSearch(session, limits, started);
        return;
    }
    session.ponderhitLimits = limits;
    Limits pondered = limits;
    pondered.infinite = true;
    pondered.timed = false;
    pondered.nodes = 0;
    pondered.level = session.highestLevel;
    launchSearch(session, pondered, started);
}

// Joins a finished search thread; its bestmove is sent unless an infinite search waits for stop.
void joinSearch(UciSession& session) {
    session.searcher.join();
    session.searchFinished = false;
    session.searching = false;
    session.timed = false;
    if (!session.infinite) session.say("bestmove " + session.bestMove);
}

// The opponent played the move pondered on: the search starts again under the go ponder's own
// limits, counted from now. A pondering search that has already finished answers at once.
void ponderhit(UciSession& session) {
    if (!session.pondering) return;
    session.pondering = false;
    const Clock::time_point now = Clock::now();
    if (!session.searching) {
        session.infinite = false;
        session.say("bestmove " + session.bestMove);
        return;
    }
    requestStop();
    joinSearch(session);  // still infinite: no bestmove for the pondering search
    launchSearch(session, session.ponderhitLimits, now);
}

// Ends the search that runs or waits, and sends its bestmove.
void answerSearch(UciSession& session) {
    session.pondering = false;
    if (session.searching) {
        requestStop();
        session.infinite = false;
        joinSearch(session);
    } else if (session.infinite) {
        session.infinite = false;
        session.say("bestmove " + session.bestMove);
    }
}

// Option names are compared without regard to case, as clients may send them either way.
bool sameName(const std::string& a, const std::string& b) { return lowered(a) == lowered(b); }

void setOption(UciSession& session, std::istringstream& words) {
    std::string word, name, value;
    words >> word;  // "name"
    while (words >> word && word != "value") name += (name.empty() ? "" : " ") + word;
    words >> value;
    if (!sameName(name, "Level")) {
        session.say("info string unknown option " + name);
        return;
    }
    // A value that is not a number leaves the level as it was.
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != 0) {
        session.say("info string Level needs a number: " + value);
        return;
    }
    session.level = static_cast<int>(std::clamp<long>(number, MinSearchLevel, MaxSearchLevel));
}

// The reader thread: every line into the inbox; the end of the input reads as quit.
void readInput(std::istream& in, UciSession& session) {
    for (std::string line;;) {
        if (!std::getline(in, line)) line = "quit";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string command;
        std::istringstream(line) >> command;
        {
            const std::lock_guard lock(session.inboxMutex);
            session.lines.push_back(line);
        }
        session.inboxChanged.notify_one();
        if (command == "quit") return;
    }
}

// The next line to act on, while keeping the search to its hard limit and sending the bestmove
// of a search that has finished.
std::string nextLine(UciSession& session) {
    for (;;) {
        std::unique_lock lock(session.inboxMutex);
        const auto ready = [&] { return !session.lines.empty() || session.searchFinished; };
        if (session.timed)
            session.inboxChanged.wait_until(lock, session.hardLimit, ready);
        else
            session.inboxChanged.wait(lock, ready);
        if (session.searchFinished) {
            lock.unlock();
            joinSearch(session);
            continue;
        }
        if (session.timed && Clock::now() >= session.hardLimit) {
            requestStop();
            session.timed = false;
        }
        if (session.lines.empty()) continue;
        std::string line = std::move(session.lines.front());
        session.lines.pop_front();
        return line;
    }
}

}  // namespace

int runUci(std::istream& in, std::ostream& out, int highestLevel) {
    UciSession session(out, std::clamp<int>(highestLevel, MinSearchLevel, MaxSearchLevel));
    std::string error;
    reach(session.position, session.moves, session.history, error);
    std::thread reader(readInput, std::ref(in), std::ref(session));
    for (;;) {
        const std::string line = nextLine(session);
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "uci") {
            session.say(
                "id name Tavlo\nid author the Tavlo developers\noption name Level type "
                "spin default " +
                std::to_string(MaxSearchLevel) + " min " + std::to_string(MinSearchLevel) +
                " max " + std::to_string(MaxSearchLevel) + "\nuciok");
        } else if (command == "isready") {
            session.say("readyok");
        } else if (command == "ponderhit") {
            ponderhit(session);
        } else if (command == "setoption") {
            setOption(session, words);
        } else if (command == "stop" || command == "quit" || command == "ucinewgame" ||
                   command == "position" || command == "go") {
            answerSearch(session);
            if (command == "quit") break;
            if (command == "ucinewgame") {
                session.position = "startpos";
                session.moves.clear();
                reach(session.position, session.moves, session.history, error);
            } else if (command == "position") {
                positionCommand(session, words);
            } else if (command == "go") {
                startSearch(session, words);
            }
        }
    }
    reader.join();
    return session.writeError;
}

}  // namespace tavlo
