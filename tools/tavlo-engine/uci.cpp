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
constexpr int MaxMultiPv = 8;

// The strength of each level, measured by games against anchors on the UCI_Elo scale (the
// README's table); UCI_Elo ranges over these.
struct LevelElo {
    int level;
    int elo;
};
constexpr LevelElo LevelElos[] = {{2, 554},  {3, 782},  {4, 1175}, {5, 1304},
                                  {6, 1482}, {7, 1572}, {8, 1586}, {9, 1726}};
// The weakest and the strongest level's Elo: the range of UCI_Elo.
constexpr int boundingElo(bool strongest) {
    int elo = LevelElos[0].elo;
    for (const LevelElo& row : LevelElos)
        elo = strongest ? std::max(elo, row.elo) : std::min(elo, row.elo);
    return elo;
}
constexpr int LowestElo = boundingElo(false);
constexpr int HighestElo = boundingElo(true);

// The strongest level whose strength is at most `elo` (the weakest level below every one).
int levelForElo(int elo) {
    const LevelElo* best = nullptr;
    for (const LevelElo& row : LevelElos)
        if (row.elo <= elo && (best == nullptr || row.elo > best->elo)) best = &row;
    return best != nullptr ? best->level : LevelElos[0].level;
}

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
    Micros budget{0};  // a level starts only while time is left of it
    Micros hard{0};    // a level still running then is stopped
    bool infinite = false;
    bool ponder = false;                   // the limits hold only from ponderhit on
    std::vector<std::string> searchMoves;  // empty: every legal Move
    int multiPv = 1;
    int mate = 0;  // go mate: the levels end once a mate in at most this many moves is found
};

struct UciSession {
    UciSession(Engine& own, std::ostream& stream, int highest)
        : engine(own), out(stream), highestLevel(highest) {}

    // The session's engine, no one else's: the dispatch touches it only while no search runs,
    // the search thread only while one does, and the reader thread never.
    Engine& engine;

    std::ostream& out;
    std::mutex outMutex;
    int highestLevel;
    int level = MaxSearchLevel;
    int multiPv = 1;
    bool limitStrength = false;
    int elo = LowestElo;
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
    std::string bestMove;    // the search thread's answer, read once it is joined
    std::string ponderMove;  // the reply it expects, or empty
    // The running search's limits and the time they count from; a ponderhit replaces them.
    std::mutex liveMutex;
    Limits live;
    Clock::time_point liveStarted;
    int writeError = 0;  // the errno of the first line that could not be written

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
std::string positionKey(Engine& engine, SideCode side) {
    std::string key;
    for (unsigned row = 0; row < 8; ++row) {
        for (unsigned file = 0; file < 8; ++file) {
            const PieceId piece = engine.pieceAt(squareAt(row, file));
            key += piece == 0 ? '.'
                              : static_cast<char>('a' + kindOf(engine.pieceType(piece)) +
                                                  8 * static_cast<int>(colourOf(piece)));
        }
    }
    return key + (side == WhiteToMove ? 'w' : 'b');
}

// The material on the board from the side to move's view, in centipawns at the values players
// count by (pawn 1, knight and bishop 3, rook 5, queen 9): the engine's own values weigh a queen
// as twelve pawns.
int material(Engine& engine) {
    constexpr int Values[7] = {0, 500, 900, 300, 300, 100, 0};  // by PieceKind
    const unsigned mover = engine.gameSideToMove() == WhiteToMove ? 0 : 1;
    int sum = 0;
    for (unsigned row = 0; row < 8; ++row) {
        for (unsigned file = 0; file < 8; ++file) {
            const PieceId piece = engine.pieceAt(squareAt(row, file));
            if (piece == 0) continue;
            const int value = Values[kindOf(engine.pieceType(piece))];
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
std::string reach(Engine& engine, const std::string& fen, const std::vector<std::string>& moves,
                  History& history, std::string& error) {
    const uint8_t level = engine.searchLevel();
    engine.reset();
    engine.setSearchLevel(level);
    if (!engine.setUpFromFen(fen, error)) return "fen";
    engine.listMoves();
    history.keys.assign(1, positionKey(engine, engine.gameSideToMove()));
    history.halfMoves = halfMoveClock(fen);
    for (const std::string& text : moves) {
        const std::string wanted = lowered(text);  // promotions in either case
        MoveIndex chosen = NoMove;
        for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i) {
            if (coordinateText(engine.rootMove(i)) == wanted) {
                if (engine.isLegalRootMove(i)) chosen = i;
                break;
            }
        }
        if (chosen == NoMove) return text;
        Move move = engine.rootMove(chosen);
        const bool resets = move.captured != 0 || isPawnType(engine.pieceType(move.mover));
        history.halfMoves = resets ? 0 : history.halfMoves + 1;
        engine.playGameMove(move);
        engine.passTurn();
        history.keys.push_back(positionKey(engine, engine.gameSideToMove()));
    }
    return "";
}

void positionCommand(UciSession& session, std::istringstream& words) {
    Engine& engine = session.engine;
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
    const std::string refused = reach(engine, fen, moves, session.history, error);
    if (refused.empty()) {
        session.position = fen;
        session.moves = moves;
        return;
    }
    if (refused == "fen")
        session.say("info string refused FEN: " + error);
    else
        session.say("info string illegal move " + refused);
    reach(engine, session.position, session.moves, session.history,
          error);  // back to the position before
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

// The key of the position root Move `index` leads to.
std::string keyAfter(Engine& engine, MoveIndex index) {
    engine.previewRootMove(index);
    const std::string key = positionKey(engine, otherSide(engine.gameSideToMove()));
    engine.endPreview(index);
    return key;
}

bool resetsFiftyMoves(Engine& engine, const Move& move) {
    return move.captured != 0 || isPawnType(engine.pieceType(move.mover));
}

// Whether, after root Move `index`, the opponent could claim a draw: the position it leaves
// has stood twice before, or fifty moves have passed without a capture or a pawn move; or one
// of the opponent's replies would make either so. Leaves the root Moves listed afresh.
bool letsOpponentClaimDraw(Engine& engine, const History& history, MoveIndex index) {
    const auto standsTwice = [&](const std::string& key) {
        return std::count(history.keys.begin(), history.keys.end(), key) >= 2;
    };
    Move move = engine.rootMove(index);
    const int halfMoves = resetsFiftyMoves(engine, move) ? 0 : history.halfMoves + 1;
    if (halfMoves >= 100 || standsTwice(keyAfter(engine, index))) return true;
    engine.playGameMove(move);
    engine.passTurn();
    bool claim = false;
    for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd() && !claim; ++i) {
        if (!engine.isLegalRootMove(i)) continue;
        claim = (!resetsFiftyMoves(engine, engine.rootMove(i)) && halfMoves + 1 >= 100) ||
                standsTwice(keyAfter(engine, i));
    }
    engine.takeBackGameMove(move);
    engine.passTurn();
    return claim;
}

// A score as a GUI shows it: centipawns from the side to move, or moves to mate (0 or less
// when the side to move is mated).
struct Score {
    bool mate = false;
    int value = 0;
    std::string text() const { return (mate ? "mate " : "cp ") + std::to_string(value); }
    // The score of the Move that led here, for the side that played it.
    Score before() const { return {mate, mate ? (value > 0 ? -value : 1 - value) : -value}; }
    // Larger for the better score: a sooner mate, a later one against.
    int rank() const { return mate ? (value > 0 ? 100000 - value : -100000 - value) : value; }
};

Score scoreOf(int16_t value, int materialTerm) {
    const int mate = mateIn(value);
    return mate ? Score{true, mate} : Score{false, centipawns(value, materialTerm)};
}

// The score of a position without a legal Move: mated or stalemate.
Score endScore(Engine& engine) { return {engine.sideToMoveInCheck(), 0}; }

// One line of the answer: its Moves (the first is the root Move) and its score.
struct Line {
    std::vector<std::string> moves;
    Score score;
    int depth = 0;
};

std::vector<std::string> lineTexts(const PrincipalLine& line) {
    std::vector<std::string> texts;
    for (const Move& move : line.moves) texts.push_back(coordinateText(move));
    return texts;
}

// The root Moves a search may answer, by texts, best first, each with its value from the last
// search: the search's best (if allowed) first, then the others by their values.
std::vector<std::pair<std::string, int16_t>> rankRootMoves(Engine& engine,
                                                           const SearchResult& result,
                                                           const Limits& limits) {
    const auto allowed = [&](const std::string& text) {
        return limits.searchMoves.empty() ||
               std::find(limits.searchMoves.begin(), limits.searchMoves.end(), text) !=
                   limits.searchMoves.end();
    };
    std::vector<std::pair<std::string, int16_t>> ranked;
    if (result.bestMove != NoMove && allowed(coordinateText(engine.rootMove(result.bestMove))))
        ranked.emplace_back(coordinateText(engine.rootMove(result.bestMove)), result.bestScore);
    RootOrder order;
    engine.orderRootMoves(order);
    for (uint16_t k = 0; k < order.count; ++k) {
        const MoveIndex i = order.indices[k];
        if (i != result.bestMove && allowed(coordinateText(engine.rootMove(i))))
            ranked.emplace_back(coordinateText(engine.rootMove(i)),
                                -engine.rootMove(i).searchValue);
    }
    if (ranked.empty() && result.bestMove != NoMove)  // searchmoves named no legal Move
        ranked.emplace_back(coordinateText(engine.rootMove(result.bestMove)), result.bestScore);
    return ranked;
}

MoveIndex rootMoveByText(Engine& engine, const std::string& text) {
    for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i)
        if (coordinateText(engine.rootMove(i)) == text) return i;
    return NoMove;
}

// The running search's figures, for the progress hook, which has no other way in.
struct Progress {
    UciSession* session = nullptr;
    Clock::time_point started, lastInfo;
    uint64_t firstMade = 0;
    int level = 0;
    // While MultiPV searches the position after a root Move: that Move and its number.
    std::string furtherMove;
    size_t furtherNumber = 0;
};
Progress progress;

std::string countsText() {
    Engine& engine = progress.session->engine;
    const uint64_t nodes = engine.madeCount() - progress.firstMade;
    const auto micros = duration_cast<Micros>(Clock::now() - progress.started).count();
    // Per second, in two parts: the whole count times a million leaves 64 bits after days.
    const uint64_t t = static_cast<uint64_t>(std::max<long>(micros, 1));
    const uint64_t nps = nodes / t * 1000000 + nodes % t * 1000000 / t;
    return "nodes " + std::to_string(nodes) + " time " + std::to_string(micros / 1000) + " nps " +
           std::to_string(nps);
}

void sayInfo(const std::string& line) {
    progress.lastInfo = Clock::now();
    progress.session->say(line);
}

// Called by the search every 524 288 generated Moves: a progress line once a second, and the
// stop of a level beyond the one a ponderhit allows.
void progressReached() {
    Engine& engine = progress.session->engine;
    const Clock::time_point now = Clock::now();
    UciSession& session = *progress.session;
    {
        const std::lock_guard lock(session.liveMutex);
        if (progress.level > session.live.level) engine.requestStop();
    }
    if (now - progress.lastInfo < std::chrono::seconds(1)) return;
    const RootProgress root = engine.rootProgress();
    if (root.move == NoMove) return;
    const bool further = !progress.furtherMove.empty();
    const std::string move =
        further ? progress.furtherMove : coordinateText(engine.rootMove(root.move));
    const size_t number = further ? progress.furtherNumber : root.number;
    sayInfo("info depth " + std::to_string(progress.level) + " " + countsText() + " currmove " +
            move + " currmovenumber " + std::to_string(number));
}

void sayLine(const Line& line, int multiPv, int k) {
    std::string text = "info depth " + std::to_string(line.depth);
    if (multiPv > 1) text += " multipv " + std::to_string(k);
    text += " score " + line.score.text() + " " + countsText();
    if (!line.moves.empty()) text += " pv ";
    for (size_t i = 0; i < line.moves.size(); ++i) text += (i ? " " : "") + line.moves[i];
    sayInfo(text);
}

// The further lines of MultiPV at `level`: each root Move of `ranked` after the first, up to
// `count` of them, searched one level less from the position it leads to. Answers fewer when a
// stop cut them short.
std::vector<Line> furtherLines(Engine& engine,
                               const std::vector<std::pair<std::string, int16_t>>& ranked,
                               size_t count, int level) {
    std::vector<Line> lines;
    for (size_t k = 1; k < ranked.size() && lines.size() < count; ++k) {
        const MoveIndex index = rootMoveByText(engine, ranked[k].first);
        if (index == NoMove) break;
        Move move = engine.rootMove(index);
        engine.playGameMove(move);
        engine.passTurn();
        const int materialTerm = material(engine);
        progress.furtherMove = ranked[k].first;
        progress.furtherNumber = k + 1;
        const SearchResult reply = engine.searchAtLevel(
            static_cast<uint8_t>(std::max<int>(level - 1, MinSearchLevel)), false);
        progress.furtherMove.clear();
        Line line{{ranked[k].first}, scoreOf(reply.bestScore, materialTerm).before(), level};
        if ((reply.legalCount & 0xFF) == 0) line.score = endScore(engine).before();
        for (const std::string& text : lineTexts(engine.principalLine()))
            line.moves.push_back(text);
        engine.takeBackGameMove(move);
        engine.passTurn();
        if (reply.stopped) break;
        lines.push_back(line);
    }
    return lines;
}

int levelCap(UciSession& session) {
    const std::lock_guard lock(session.liveMutex);
    return session.live.level;
}

// Whether the limits as they stand (a ponderhit may change them) end the levels before `level`.
bool endsBefore(UciSession& session, int level, Clock::time_point& started) {
    Engine& engine = session.engine;
    const std::lock_guard lock(session.liveMutex);
    const Limits& limits = session.live;
    started = session.liveStarted;
    if (level > limits.level) return true;
    if (limits.nodes && engine.madeCount() - progress.firstMade >= limits.nodes) return true;
    return limits.timed && Clock::now() - started >= limits.budget;
}

// The search thread: levels 2, 3, ... each a whole searchAtLevel, while the limits allow, with
// an info line after each completed level. A level stopped once it had searched a root Move in
// full still answers with the best such Move. Leaves its answer in session.bestMove and
// session.ponderMove.
void runLevels(UciSession& session, Clock::time_point started) {
    Engine& engine = session.engine;
    Limits limits;  // the searchmoves, MultiPV and mate of this go
    {
        const std::lock_guard lock(session.liveMutex);
        limits = session.live;
    }
    const int materialTerm = material(engine);
    progress = {&session, started, started, engine.madeCount(), 0, "", 0};
    const bool nodeLimit = limits.nodes && limits.nodes <= UINT64_MAX - progress.firstMade;
    engine.setMadeLimit(nodeLimit ? progress.firstMade + limits.nodes : UINT64_MAX);
    std::vector<std::pair<std::string, int16_t>> ranked;  // the deepest level's root Moves
    std::vector<Line> lines;                              // its MultiPV lines, the best first
    bool noMove = false;
    for (int level = MinSearchLevel; level <= MaxSearchLevel; ++level) {
        Clock::time_point since;
        if (level > MinSearchLevel && endsBefore(session, level, since)) break;
        progress.level = level;
        const SearchResult result = engine.searchAtLevel(static_cast<uint8_t>(level), false);
        noMove = (result.legalCount & 0xFF) == 0 || result.bestMove == NoMove;
        if (result.stopped && level > MinSearchLevel) {
            const PrincipalLine partial = engine.principalLine();
            const MoveIndex first =
                partial.moves.empty() ? NoMove : engine.findRootMove(partial.moves.front());
            const std::vector<std::string> texts = lineTexts(partial);
            const auto allowed = [&] {
                return std::find_if(ranked.begin(), ranked.end(), [&](const auto& r) {
                           return r.first == texts.front();
                       }) != ranked.end();
            };
            // As iterative deepening would: once the level has searched the answer of the level
            // before in full, its best so far is proved at least as good at this depth.
            const MoveIndex previous =
                ranked.empty() ? NoMove : rootMoveByText(engine, ranked.front().first);
            if (first != NoMove && engine.isLegalRootMove(first) && allowed() &&
                previous != NoMove && engine.wasSearchedInFull(previous) &&
                level <= levelCap(session)) {
                // The partial level's best, then the deeper level's other Moves in their order.
                std::erase_if(ranked, [&](const auto& r) { return r.first == texts.front(); });
                ranked.insert(ranked.begin(), {texts.front(), partial.score});
                std::erase_if(lines,
                              [&](const Line& l) { return l.moves.front() == texts.front(); });
                lines.insert(lines.begin(),
                             Line{texts, scoreOf(partial.score, materialTerm), level});
                lines.resize(std::min<size_t>(lines.size(), limits.multiPv));
            }
            // The lines again with the counts at the stop.
            for (size_t k = 0; k < lines.size(); ++k)
                sayLine(lines[k], limits.multiPv, static_cast<int>(k + 1));
            break;
        }
        ranked = rankRootMoves(engine, result, limits);
        // A search stopped within level 2 answers from the two-ply listing, shown as depth 1.
        Line best{{}, endScore(engine), result.stopped ? 1 : level};
        if (!noMove && !ranked.empty()) {
            best.score = scoreOf(ranked.front().second, materialTerm);
            best.moves = {ranked.front().first};
            const std::vector<std::string> texts = lineTexts(engine.principalLine());
            if (!texts.empty() && texts.front() == ranked.front().first) best.moves = texts;
        }
        std::vector<Line> found{best};
        if (limits.multiPv > 1 && !result.stopped && !noMove) {
            std::vector<Line> further =
                furtherLines(engine, ranked, static_cast<size_t>(limits.multiPv - 1), level);
            // Each further line's own search may reorder them: the best first.
            std::stable_sort(further.begin(), further.end(), [](const Line& a, const Line& b) {
                return a.score.rank() > b.score.rank();
            });
            found.insert(found.end(), further.begin(), further.end());
            // Lines the stop cut short stay as the level before found them.
            for (const Line& old : lines) {
                const bool listed = std::any_of(found.begin(), found.end(), [&](const Line& l) {
                    return l.moves.front() == old.moves.front();
                });
                if (!listed && found.size() < static_cast<size_t>(limits.multiPv))
                    found.push_back(old);
            }
        }
        lines = found;
        for (size_t k = 0; k < lines.size(); ++k)
            sayLine(lines[k], limits.multiPv, static_cast<int>(k + 1));
        const Score score = lines.front().score;
        const bool mated = score.mate && score.value > 0 && score.value <= limits.mate;
        if (noMove || result.stopped || mated) break;
    }
    engine.listMoves();  // the position stands as before; its Moves listed for the next command
    session.bestMove = "0000";
    session.ponderMove.clear();
    if (noMove || ranked.empty()) return;
    session.bestMove = ranked.front().first;
    if (lines.front().moves.size() >= 2) session.ponderMove = lines.front().moves[1];
    // Clearly better, Tavlo plays on rather than let the opponent claim a draw.
    const Score score = lines.front().score;
    if (score.mate || score.value <= 100) return;
    const auto claimable = [&](const std::string& text) {
        const MoveIndex index = rootMoveByText(engine, text);
        return index == NoMove || letsOpponentClaimDraw(engine, session.history, index);
    };
    if (!claimable(session.bestMove)) return;
    for (size_t k = 1; k < ranked.size(); ++k) {
        if (claimable(ranked[k].first)) continue;
        session.bestMove = ranked[k].first;
        session.ponderMove.clear();
        session.say("info string avoids a draw the opponent could claim: plays " +
                    session.bestMove);
        sayLine(
            Line{{session.bestMove}, scoreOf(ranked[k].second, materialTerm), lines.front().depth},
            1, 1);
        return;
    }
}

// Per-move time from the clock: a share of what is left and most of the increment, capped so
// that a long level never spends what the later moves need. Neither time is beyond
// LongestTime, so the sums and products here stay well inside the count.
void setClockLimits(Limits& limits, Micros own, Micros increment, int movesToGo) {
    const Micros usable = std::max(own - ClockReserve, own / 4);
    limits.hard =
        std::min({usable, own / movesToGo + increment * 3 / 4, usable / (movesToGo > 1 ? 2 : 1)});
    limits.budget = limits.hard;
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
    const Engine& engine = session.engine;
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
            // A fortieth more for the stop itself on a busy machine: the lines said again.
            const Micros margin = PipeMargin + t / 40;
            limits.hard = t > 2 * margin ? t - margin : t / 2;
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
        } else if (word == "mate") {
            limits.mate = static_cast<int>(std::clamp<long long>(number(1), 1, 1000));
            limits.level = MaxSearchLevel;
        }
        haveWord = static_cast<bool>(words >> word);
    }
    const unsigned mover = engine.gameSideToMove() == WhiteToMove ? 0 : 1;
    if (!limits.timed && !limits.infinite && clock[mover] >= Micros(0))
        setClockLimits(limits, clock[mover], clock[2 + mover], movesToGo);
    if (session.limitStrength) limits.level = std::min(limits.level, levelForElo(session.elo));
    limits.level = std::min(limits.level, session.highestLevel);
    limits.multiPv = session.multiPv;
    return limits;
}

void launchSearch(UciSession& session, const Limits& limits, Clock::time_point started) {
    Engine& engine = session.engine;
    engine.clearStop();
    // Set for each search: a position command resets the engine, hooks and all.
    engine.installProgressHooks({nullptr, progressReached});
    session.searching = true;
    session.infinite = limits.infinite;
    session.timed = limits.timed;
    session.hardLimit = started + limits.hard;
    {
        const std::lock_guard lock(session.liveMutex);
        session.live = limits;
        session.liveStarted = started;
    }
    session.searcher = std::thread([&session, started] {
        runLevels(session, started);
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

void sayBestMove(UciSession& session) {
    const std::string ponder = session.ponderMove.empty() ? "" : " ponder " + session.ponderMove;
    session.say("bestmove " + session.bestMove + ponder);
}

// Joins a finished search thread; its bestmove is sent unless an infinite search waits for stop.
void joinSearch(UciSession& session) {
    session.searcher.join();
    session.searchFinished = false;
    session.searching = false;
    session.timed = false;
    if (!session.infinite) sayBestMove(session);
}

// The opponent played the move pondered on: the search goes on, keeping the levels it has
// completed, under the go ponder's own limits counted from now. A pondering search that has
// already finished answers at once.
void ponderhit(UciSession& session) {
    if (!session.pondering) return;
    session.pondering = false;
    const Clock::time_point now = Clock::now();
    session.infinite = false;
    if (!session.searching) {
        sayBestMove(session);
        return;
    }
    const std::lock_guard lock(session.liveMutex);
    session.live = session.ponderhitLimits;
    session.liveStarted = now;
    session.timed = session.live.timed;
    session.hardLimit = now + session.live.hard;
}

// Ends the search that runs or waits, and sends its bestmove.
void answerSearch(UciSession& session) {
    Engine& engine = session.engine;
    session.pondering = false;
    if (session.searching) {
        engine.requestStop();
        session.infinite = false;
        joinSearch(session);
    } else if (session.infinite) {
        session.infinite = false;
        sayBestMove(session);
    }
}

// Option names are compared without regard to case, as clients may send them either way.
bool sameName(const std::string& a, const std::string& b) { return lowered(a) == lowered(b); }

// A spin option's value as a number within its range; answers false, saying why, when it is not
// a number.
bool spinValue(UciSession& session, const std::string& name, const std::string& value, long low,
               long high, int& target) {
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != 0) {
        session.say("info string " + name + " needs a number: " + value);
        return false;
    }
    target = static_cast<int>(std::clamp(number, low, high));
    return true;
}

// The options offered, as the uci command lists them.
std::string optionLines() {
    const auto spin = [](const std::string& name, int initial, int low, int high) {
        return "option name " + name + " type spin default " + std::to_string(initial) + " min " +
               std::to_string(low) + " max " + std::to_string(high) + "\n";
    };
    return spin("Level", MaxSearchLevel, MinSearchLevel, MaxSearchLevel) +
           spin("MultiPV", 1, 1, MaxMultiPv) + "option name Ponder type check default false\n" +
           "option name UCI_LimitStrength type check default false\n" +
           spin("UCI_Elo", LowestElo, LowestElo, HighestElo) + spin("Hash", 1, 1, 1) +
           spin("Threads", 1, 1, 1);
}

// A value that is not a number leaves a spin option as it was. Hash and Threads are offered at
// their one value, so that clients may set them; Ponder only tells that the GUI may ponder.
void setOption(UciSession& session, std::istringstream& words) {
    std::string word, name, value;
    words >> word;  // "name"
    while (words >> word && word != "value") name += (name.empty() ? "" : " ") + word;
    words >> value;
    int ignored = 0;
    if (sameName(name, "Level")) {
        spinValue(session, "Level", value, MinSearchLevel, MaxSearchLevel, session.level);
    } else if (sameName(name, "MultiPV")) {
        spinValue(session, "MultiPV", value, 1, MaxMultiPv, session.multiPv);
    } else if (sameName(name, "UCI_Elo")) {
        spinValue(session, "UCI_Elo", value, LowestElo, HighestElo, session.elo);
    } else if (sameName(name, "UCI_LimitStrength")) {
        session.limitStrength = lowered(value) == "true";
    } else if (sameName(name, "Hash") || sameName(name, "Threads")) {
        spinValue(session, name, value, 1, 1, ignored);
    } else if (!sameName(name, "Ponder")) {
        session.say("info string unknown option " + name);
    }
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
    Engine& engine = session.engine;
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
            engine.requestStop();
            session.timed = false;
        }
        if (session.lines.empty()) continue;
        std::string line = std::move(session.lines.front());
        session.lines.pop_front();
        return line;
    }
}

}  // namespace

int runUci(Engine& engine, std::istream& in, std::ostream& out, int highestLevel) {
    UciSession session(engine, out, std::clamp<int>(highestLevel, MinSearchLevel, MaxSearchLevel));
    std::string error;
    reach(engine, session.position, session.moves, session.history, error);
    std::thread reader(readInput, std::ref(in), std::ref(session));
    for (;;) {
        const std::string line = nextLine(session);
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "uci") {
            session.say("id name Tavlo\nid author the Tavlo developers\n" + optionLines() +
                        "uciok");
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
                reach(engine, session.position, session.moves, session.history, error);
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
