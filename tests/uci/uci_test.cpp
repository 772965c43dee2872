// tavlo-engine uci driven by scripted sessions: each test writes the commands to a file, runs
// the tool on it and reads back everything it answered.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
    std::vector<std::string> lines;
    std::vector<Clock::time_point> arrived;  // when each line was read
    int status = -1;

    // The lines that start with `prefix`, in order.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }
};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string readAll(const std::string& command, int& status) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Far beyond anything the tests wait for; only a hung engine meets it.
constexpr auto Patience = std::chrono::seconds(120);

// `tavlo-engine uci` on two pipes, talked to as a GUI does.
class Engine {
  public:
    Engine() {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            execl(TAVLO_ENGINE_TOOL, TAVLO_ENGINE_TOOL, "uci", static_cast<char*>(nullptr));
            _exit(127);
        }
        // An engine that has died shows as a failed write rather than ending the tests.
        signal(SIGPIPE, SIG_IGN);
        close(in[0]);
        close(out[1]);
        toEngine_ = in[1];
        fromEngine_ = out[0];
    }
    ~Engine() {
        if (pid_ > 0) finish();
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(write(toEngine_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Reads until a line starting with `prefix` comes after those already waited for; false
    // when the engine ends its output first or takes beyond Patience.
    bool waitFor(const std::string& prefix) {
        const auto deadline = Clock::now() + Patience;
        for (;;) {
            for (; waited_ < session_.lines.size(); ++waited_) {
                if (session_.lines[waited_].rfind(prefix, 0) == 0) {
                    ++waited_;
                    return true;
                }
            }
            if (!readSome(deadline)) return false;
        }
    }
    // Reads what comes for `time`, as it comes.
    void readFor(Clock::duration time) {
        const auto deadline = Clock::now() + time;
        while (Clock::now() < deadline && readSome(deadline)) {
        }
    }
    // Closes the engine's input and reads its output to the end; answers the whole session.
    Session finish() {
        if (toEngine_ >= 0) close(toEngine_);
        toEngine_ = -1;
        const auto deadline = Clock::now() + Patience;
        while (readSome(deadline)) {
        }
        close(fromEngine_);
        int raw = 0;
        if (!ended_) kill(pid_, SIGKILL);
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        session_.status = WIFEXITED(raw) && ended_ ? WEXITSTATUS(raw) : -1;
        return session_;
    }
    const Session& session() const { return session_; }

  private:
    bool readSome(Clock::time_point deadline) {
        if (ended_) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd{fromEngine_, POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(fromEngine_, buffer, sizeof buffer);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        partial_.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            session_.lines.push_back(partial_.substr(0, end));
            session_.arrived.push_back(Clock::now());
            partial_.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int toEngine_ = -1, fromEngine_ = -1;
    std::string partial_;
    Session session_;
    size_t waited_ = 0;
    bool ended_ = false;
};

// Plays `script` to `tavlo-engine uci` as a GUI would: after a go (other than go infinite) the
// next line waits for its bestmove. A line "#wait PREFIX" sends nothing and waits for a line
// starting with PREFIX. The end of the script closes the input.
Session uci(const std::string& script) {
    Engine engine;
    for (const std::string& line : splitLines(script)) {
        if (line.rfind("#wait ", 0) == 0) {
            EXPECT_TRUE(engine.waitFor(line.substr(6))) << line;
            continue;
        }
        engine.send(line);
        if (line.rfind("go", 0) == 0 && line.find("infinite") == std::string::npos) {
            EXPECT_TRUE(engine.waitFor("bestmove")) << line;
        }
    }
    return engine.finish();
}

// The first line of `tavlo-engine search FEN LEVEL 0x00`, in words.
std::vector<std::string> searchWords(const std::string& fen, int level) {
    int status;
    const std::string out = readAll(
        std::string(TAVLO_ENGINE_TOOL) + " search '" + fen + "' " + std::to_string(level) + " 0x00",
        status);
    std::istringstream first(out.substr(0, out.find('\n')));
    std::vector<std::string> words;
    for (std::string word; first >> word;) words.push_back(word);
    return words;
}

// An info line taken apart.
struct Info {
    bool valid = false;
    int depth = 0;
    int multiPv = 0;  // 0 when not given
    std::string scoreKind;
    long score = 0;
    unsigned long long nodes = 0, time = 0, nps = 0;
    std::string pv;                 // the line's first Move
    std::vector<std::string> line;  // the whole line
};

bool isNumber(const std::string& word, bool signedNumber = false) {
    const size_t first = signedNumber && word.size() > 1 && word[0] == '-' ? 1 : 0;
    return first < word.size() && word.find_first_not_of("0123456789", first) == std::string::npos;
}

bool isMoveText(const std::string& word) {
    const auto square = [&](size_t at) {
        return word[at] >= 'a' && word[at] <= 'h' && word[at + 1] >= '1' && word[at + 1] <= '8';
    };
    return (word.size() == 4 ||
            (word.size() == 5 && std::string("qrbn").find(word[4]) != std::string::npos)) &&
           square(0) && square(2);
}

// Takes apart "info depth L [multipv K] score cp|mate S nodes N time T nps X [pv M...]"; not
// valid otherwise.
Info parseInfo(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    Info info;
    const size_t at = w.size() > 4 && w[3] == "multipv" ? 2 : 0;  // where the score moves to
    const bool shape = w.size() >= 12 + at && w[0] == "info" && w[1] == "depth" && isNumber(w[2]) &&
                       (at == 0 || isNumber(w[4])) && w[3 + at] == "score" &&
                       (w[4 + at] == "cp" || w[4 + at] == "mate") && isNumber(w[5 + at], true) &&
                       w[6 + at] == "nodes" && isNumber(w[7 + at]) && w[8 + at] == "time" &&
                       isNumber(w[9 + at]) && w[10 + at] == "nps" && isNumber(w[11 + at]) &&
                       (w.size() == 12 + at || (w.size() > 13 + at && w[12 + at] == "pv"));
    if (!shape) return info;
    for (size_t i = 13 + at; i < w.size(); ++i) {
        if (!isMoveText(w[i])) return info;
        info.line.push_back(w[i]);
    }
    info.valid = true;
    info.depth = std::stoi(w[2]);
    if (at) info.multiPv = std::stoi(w[4]);
    info.scoreKind = w[4 + at];
    info.score = std::stol(w[5 + at]);
    info.nodes = std::stoull(w[7 + at]);
    info.time = std::stoull(w[9 + at]);
    info.nps = std::stoull(w[11 + at]);
    if (!info.line.empty()) info.pv = info.line.front();
    return info;
}

// The last scored info line, the bestmove and the ponder move of each search in the session.
struct Answer {
    Info info;
    std::string bestMove;
    std::string ponder;
};

std::vector<Answer> answers(const Session& session) {
    std::vector<Answer> found;
    Info last;
    for (const std::string& line : session.lines) {
        if (line.rfind("info depth", 0) == 0 && line.find(" score ") != std::string::npos)
            last = parseInfo(line);
        if (line.rfind("bestmove ", 0) == 0) {
            std::istringstream words(line.substr(9));
            Answer answer{last, "", ""};
            std::string word;
            words >> answer.bestMove >> word >> answer.ponder;
            found.push_back(answer);
        }
    }
    return found;
}

const std::string Kings = "K7/8/8/8/8/8/8/7k w - - 0 1";  // searches to level 12 in moments

TEST(Uci, HandshakeOptionAndReady) {
    const Session s = uci("uci\nisready\nquit\n");
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.lines.size(), 11u) << s.text();
    EXPECT_EQ(s.lines[0], "id name Tavlo");
    EXPECT_EQ(s.lines[1].rfind("id author ", 0), 0u);
    EXPECT_GT(s.lines[1].size(), 10u);
    const std::vector<std::string> options(s.lines.begin() + 2, s.lines.begin() + 9);
    EXPECT_EQ(options[0], "option name Level type spin default 12 min 2 max 12");
    EXPECT_EQ(options[1], "option name MultiPV type spin default 1 min 1 max 8");
    EXPECT_EQ(options[2], "option name Ponder type check default false");
    EXPECT_EQ(options[3], "option name UCI_LimitStrength type check default false");
    // UCI_Elo spans the measured levels, beginners to club players.
    int initial = 0, low = 0, high = 0;
    EXPECT_EQ(
        std::sscanf(options[4].c_str(), "option name UCI_Elo type spin default %d min %d max %d",
                    &initial, &low, &high),
        3)
        << options[4];
    EXPECT_EQ(initial, low);
    EXPECT_LE(low, 1000);
    EXPECT_GE(high, 1600);
    EXPECT_EQ(options[5], "option name Hash type spin default 1 min 1 max 1");
    EXPECT_EQ(options[6], "option name Threads type spin default 1 min 1 max 1");
    EXPECT_EQ(s.lines[9], "uciok");
    EXPECT_EQ(s.lines[10], "readyok");
    // The end of the input ends the session as quit does; unknown commands are passed over.
    const Session eof = uci("frobnicate\nisready\n");
    EXPECT_EQ(eof.status, 0);
    EXPECT_EQ(eof.lines, std::vector<std::string>{"readyok"});
}

TEST(Uci, InfoLineAfterEveryLevelThenBestMove) {
    const Session s =
        uci("position startpos\ngo depth 4\nposition startpos moves e2e4\ngo depth 2\n");
    // Levels 2, 3 and 4, a bestmove; level 2, a bestmove.
    ASSERT_EQ(s.lines.size(), 6u) << s.text();
    unsigned long long nodes = 0;
    for (int i : {0, 1, 2}) {
        const Info info = parseInfo(s.lines[i]);
        ASSERT_TRUE(info.valid) << s.lines[i];
        EXPECT_EQ(info.depth, 2 + i);
        EXPECT_GT(info.nodes, nodes) << "nodes count the whole go";
        nodes = info.nodes;
    }
    EXPECT_EQ(s.lines[3].rfind("bestmove " + parseInfo(s.lines[2]).pv + " ponder ", 0), 0u);
    // The known figures of the initial position: 20, 135 and 603 positions searched at levels
    // 2 to 4, the level-3 value 273 shown as 273 * 100 / 210 centipawns.
    EXPECT_EQ(s.lines[1].substr(0, s.lines[1].find(" time")),
              "info depth 3 score cp 130 nodes 155");
    EXPECT_EQ(parseInfo(s.lines[2]).nodes, 20u + 135u + 603u);
    EXPECT_EQ(parseInfo(s.lines[4]).depth, 2);
    EXPECT_EQ(answers(s)[1].bestMove, parseInfo(s.lines[4]).pv);
}

TEST(Uci, GoDepthIsTheLevelClampedTo2To12) {
    const std::pair<const char*, int> cases[] = {
        {"go depth 0", 2},   {"go depth 1", 2},   {"go depth -3", 2},   {"go depth 5", 5},
        {"go depth 12", 12}, {"go depth 13", 12}, {"go depth 999", 12},
    };
    std::string script = "position fen " + Kings + "\n";
    for (const auto& [command, level] : cases) script += std::string(command) + "\n";
    const std::vector<Answer> found = answers(uci(script));
    ASSERT_EQ(found.size(), std::size(cases));
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i].info.depth, cases[i].second) << cases[i].first;
}

TEST(Uci, LevelOptionIsTheHighestLevelOfEveryOtherGo) {
    // go without depth searches up to the set Level (12 at first); go depth does not change it.
    // The option's name is not case sensitive.
    const Session s = uci("position fen " + Kings +
                          "\n"
                          "go\n"
                          "setoption name Level value 6\ngo\n"
                          "go depth 3\ngo nodes 100000000\n"
                          "setoption name Level value 1\ngo\n"
                          "setoption name Level value 40\ngo infinite\n#wait info depth 12\nstop\n"
                          "setoption name level value 5\ngo\n"
                          "setoption name Hash value 16\nsetoption name Frobnicate value 16\ngo\n"
                          "setoption name Level value x\ngo\n");
    std::vector<int> depths;
    for (const Answer& answer : answers(s)) depths.push_back(answer.info.depth);
    EXPECT_EQ(depths, (std::vector<int>{12, 6, 3, 6, 2, 12, 5, 5, 5})) << s.text();
    EXPECT_EQ(s.starting("info string"),
              (std::vector<std::string>{"info string unknown option Frobnicate",
                                        "info string Level needs a number: x"}));
}

// Each probe is a position command and whether its last move is accepted; the moves before it
// are legal, so the probe shows what the earlier moves left on the board.
TEST(Uci, MoveListsPlayCastlingEnPassantAndPromotions) {
    const std::string promote = "position fen 8/P5k1/8/8/8/8/8/K7 w - - 0 1 moves ";
    const std::string castled =
        "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 d7d6 d2d3 c8g4 "
        "b1c3 d8d7 c1e3 e8c8 ";
    const std::string roundTrip =
        "position startpos moves e2e4 e7e5 g1f3 g8f6 f1e2 f8e7 e1f1 e8f8 f1e1 f8e8 ";
    const std::vector<std::pair<std::string, bool>> probes = {
        // Both sides castled: White's rook stands on f1, Black's king on c8 and rook on d8.
        {castled + "f1e1", true},
        {castled + "h1g1", false},
        {castled + "a2a3 d8e8", true},
        {castled + "a2a3 c8b8", true},
        {castled + "a2a3 a8b8", false},
        // A king that has gone and come back has lost both castlings.
        {roundTrip + "a2a3 a7a6 e1g1", false},
        {roundTrip + "a2a3 e8g8", false},
        {"position startpos moves g1f3 g8f6 e2e3 e7e6 f1e2 f8e7 h1g1 h8g8 g1h1 g8h8 e1g1", false},
        {"position startpos moves g1f3 g8f6 e2e3 e7e6 f1e2 f8e7 e1g1", true},
        // En passant right after the double step only, and the captured pawn leaves the board.
        {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6", true},
        {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6 c7d6", true},
        {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6 d5d4", false},
        {"position startpos moves e2e4 a7a6 e4e5 d7d5 a2a3 a6a5 e5d6", false},
        {"position startpos moves a2a3 e7e5 a3a4 e5e4 d2d4 e4d3", true},
        {"position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3 moves e5f6 "
         "e7f6",
         true},
        {"position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3 moves e5d6",
         false},
        // Each promotion makes its own piece; a promotion needs its letter.
        {promote + "a7a8q g7g6 a8h1", true},
        {promote + "a7a8q g7g6 a8a2", true},
        {promote + "a7a8r g7g6 a8a2", true},
        {promote + "a7a8r g7g6 a8h1", false},
        {promote + "a7a8b g7g6 a8h1", true},
        {promote + "a7a8b g7g6 a8a2", false},
        {promote + "a7a8n g7g6 a8b6", true},
        {promote + "a7a8n g7g6 a8h1", false},
        {promote + "a7a8", false},
        {promote + "a7a8Q g7g6 a8h1", true},
        {promote + "a7a8N g7g6 a8b6", true},
        {"position fen 1r5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7b8n h8g7 b8c6", true},
        {"position fen k7/8/8/8/8/8/p5K1/8 b - - 0 1 moves a2a1n g2g3 a1b3", true},
        {"position fen k7/8/8/8/8/8/p5K1/8 b - - 0 1 moves a2a1q g2g3 a1h8", true},
        // Castling out of, through or into check is refused.
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", true},
        {"position fen 4r1k1/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", false},
        {"position fen 4kr2/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", false},
        {"position fen 4k1r1/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", false},
        {"position fen r3k3/8/8/8/8/8/8/4K3 b q - 0 1 moves e8c8", true},
        {"position fen r3k3/8/8/8/8/8/8/3RK3 b q - 0 1 moves e8c8", false},
    };
    std::string script;
    for (const auto& [position, accepted] : probes) script += position + "\nisready\n";
    const Session s = uci(script);
    // Every probe answers readyok, preceded by a refusal when its last move is refused.
    size_t at = 0;
    for (const auto& [position, accepted] : probes) {
        const std::string last = position.substr(position.rfind(' ') + 1);
        if (!accepted) {
            ASSERT_LT(at, s.lines.size());
            EXPECT_EQ(s.lines[at], "info string illegal move " + last) << position;
            if (s.lines[at] != "readyok") ++at;
        }
        ASSERT_LT(at, s.lines.size());
        EXPECT_EQ(s.lines[at], "readyok") << position;
        ++at;
    }
    EXPECT_EQ(at, s.lines.size()) << s.text();
}

TEST(Uci, RefusedPositionKeepsThePositionBefore) {
    // Each refused command is followed by a search, which must answer exactly as the search
    // from the position that was set before it: same move, score and node count.
    const std::string before = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5\n";
    const std::pair<const char*, const char*> refusals[] = {
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 e1e3",
         "info string illegal move e1e3"},
        {"position startpos moves d2d4 d7d5 zz", "info string illegal move zz"},
        {"position startpos moves e2e5", "info string illegal move e2e5"},
        // A pinned knight, and a king stepping into check.
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 d7d6 d2d4 c6d4",
         "info string illegal move c6d4"},
        {"position startpos moves e2e4 d7d6 d2d4 e8d7 d1g4 d7e6", "info string illegal move d7e6"},
        {"position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3",
         "info string illegal move e2d3"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1", nullptr},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", nullptr},
        {"position", "info string position needs startpos or fen"},
        {"position moves e2e4", "info string position needs startpos or fen"},
        {"position startpos mvoes e2e4", "info string position: unknown word mvoes"},
    };
    std::string script = before + "go depth 3\n";
    for (const auto& [command, message] : refusals)
        script += std::string(command) + "\ngo depth 3\n";
    const Session s = uci(script);
    const std::vector<Answer> found = answers(s);
    ASSERT_EQ(found.size(), std::size(refusals) + 1) << s.text();
    ASSERT_TRUE(found[0].info.valid);
    const std::vector<std::string> messages = s.starting("info string");
    ASSERT_EQ(messages.size(), std::size(refusals)) << s.text();
    for (size_t i = 0; i < std::size(refusals); ++i) {
        const auto& [command, message] = refusals[i];
        if (message)
            EXPECT_EQ(messages[i], message) << command;
        else
            EXPECT_EQ(messages[i].rfind("info string refused FEN: ", 0), 0u) << messages[i];
        EXPECT_EQ(found[i + 1].bestMove, found[0].bestMove) << command;
        EXPECT_EQ(found[i + 1].info.score, found[0].info.score) << command;
        EXPECT_EQ(found[i + 1].info.nodes, found[0].info.nodes) << command;
    }
}

TEST(Uci, RefusalInTheFirstPositionCommandKeepsTheInitialPosition) {
    const Session s = uci("position startpos moves e2e4 e7e5 e5e4\ngo depth 2\n");
    EXPECT_EQ(s.starting("info string"), std::vector<std::string>{"info string illegal move e5e4"});
    const std::vector<Answer> found = answers(s);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bestMove, "e2e4");  // White to move in the initial position: 156, 20 Moves
    EXPECT_EQ(found[0].info.score, 156 * 100 / 210);
    EXPECT_EQ(found[0].info.nodes, 20u);
}

TEST(Uci, NewGameReturnsToTheInitialPosition) {
    const std::vector<Answer> found =
        answers(uci("position startpos moves d2d4 d7d5\nucinewgame\ngo depth 2\n"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bestMove, "e2e4");
    EXPECT_EQ(found[0].info.nodes, 20u);
}

TEST(Uci, BestMoveMatchesTheSearchCommandForTheSameFen) {
    const std::pair<const char*, int> cases[] = {
        {"startpos", 2},
        {"startpos", 4},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 3},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 5},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 4},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", 4},
        {"8/P5k1/8/8/8/8/8/K7 w - - 0 1", 5},
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 5},
    };
    for (const auto& [fen, level] : cases) {
        const std::string position =
            std::string(fen) == "startpos" ? "startpos" : std::string("fen ") + fen;
        // Once through go depth and once through the Level option.
        const std::string script = "position " + position + "\ngo depth " + std::to_string(level) +
                                   "\nsetoption name Level value " + std::to_string(level) +
                                   "\ngo\n";
        const std::vector<Answer> found = answers(uci(script));
        // Each level is the search command's search: its move, and the same positions searched
        // either way.
        const std::vector<std::string> search = searchWords(fen, level);
        ASSERT_GE(search.size(), 8u) << fen;
        ASSERT_EQ(found.size(), 2u) << fen;
        for (const Answer& answer : found)
            EXPECT_EQ(answer.bestMove, search[1]) << fen << " level " << level;
        EXPECT_EQ(found[0].info.nodes, found[1].info.nodes) << fen << " level " << level;
    }
}

TEST(Uci, MateScoresCountMovesToMate) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "mate 1"},  // a1a8 mates
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 5, "mate 2"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 4, "mate -1"},  // Kb8, then Rh8 mates
        // Level 2 stops before the mate: a rook against three pawns (1205 - 630) and the value 105.
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "cp 250"},
    };
    for (const auto& [fen, level, score] : cases) {
        const std::vector<Answer> found = answers(
            uci(std::string("position fen ") + fen + "\ngo depth " + std::to_string(level) + "\n"));
        ASSERT_EQ(found.size(), 1u) << fen;
        EXPECT_EQ(found[0].info.scoreKind + " " + std::to_string(found[0].info.score), score)
            << fen;
    }
}

TEST(Uci, NoLegalMoveAnswersBestMove0000) {
    const Session s = uci(
        "position fen R6k/6pp/8/8/8/8/8/6K1 b - - 0 1\ngo depth 3\n"   // checkmated
        "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo\n"            // stalemated
        "position startpos moves f2f3 e7e5 g2g4 d8h4\ngo depth 2\n");  // mated through the moves
    EXPECT_EQ(s.starting("bestmove"), std::vector<std::string>(3, "bestmove 0000")) << s.text();
    const std::vector<std::string> infos = s.starting("info");
    ASSERT_EQ(infos.size(), 3u) << s.text();
    // No pv and no level beyond 2; mate 0 for the side that is mated, cp 0 for stalemate.
    const std::pair<int, std::string> expectedInfo[] = {{2, "mate 0"}, {2, "cp 0"}, {2, "mate 0"}};
    for (size_t i = 0; i < infos.size(); ++i) {
        const Info info = parseInfo(infos[i]);
        EXPECT_TRUE(info.valid && info.pv.empty()) << infos[i];
        EXPECT_EQ(info.depth, expectedInfo[i].first) << infos[i];
        EXPECT_EQ(info.scoreKind + " " + std::to_string(info.score), expectedInfo[i].second)
            << infos[i];
    }
}

// The bestmove of a session's only search, checked legal in the position searched: a position
// command with it is taken without a refusal.
void expectOneLegalBestMove(const Session& s, const std::string& position) {
    const std::vector<std::string> best = s.starting("bestmove ");
    ASSERT_EQ(best.size(), 1u) << s.text();
    const std::string move = answers(s)[0].bestMove;
    ASSERT_TRUE(isMoveText(move)) << s.text();
    const Info last = answers(s)[0].info;
    EXPECT_TRUE(last.valid) << s.text();
    EXPECT_EQ(last.pv, move);
    const std::string moves = position.find(" moves ") == std::string::npos ? " moves " : " ";
    EXPECT_EQ(uci(position + moves + move + "\nisready\n").lines,
              std::vector<std::string>{"readyok"})
        << move;
}

TEST(Uci, InfiniteSearchAnswersBestMoveOnlyAfterStop) {
    // Level 12 of the initial position takes minutes: everything here happens while it runs.
    const Session s =
        uci("position startpos\ngo infinite\n#wait info depth 4\nisready\n"
            "#wait readyok\nstop\n#wait bestmove\nstop\nisready\n");
    expectOneLegalBestMove(s, "position startpos");
    const auto at = [&](const std::string& prefix) {
        return std::find_if(s.lines.begin(), s.lines.end(),
                            [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
               s.lines.begin();
    };
    EXPECT_LT(at("readyok"), at("bestmove"));
    EXPECT_EQ(s.lines.back(), "readyok") << "a second stop answers nothing";
    EXPECT_EQ(s.starting("readyok").size(), 2u);
}

TEST(Uci, ReadyAndStopAnswerDuringALevel12Search) {
    const std::string fen =
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    Engine engine;
    engine.send(fen);
    engine.send("go depth 12");
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok"));
    EXPECT_TRUE(engine.session().starting("bestmove").empty()) << engine.session().text();
    ASSERT_TRUE(engine.waitFor("info depth 3"));
    engine.send("stop");
    ASSERT_TRUE(engine.waitFor("bestmove"));
    expectOneLegalBestMove(engine.finish(), fen);
}

TEST(Uci, CommandsDuringASearchStopItAndAnswerItFirst) {
    // Each of these arrives during a level-12 search: its bestmove comes first, then the command
    // is done. quit (and the end of the input) ends the session at once.
    const std::pair<const char*, const char*> cases[] = {
        {"position startpos moves e2e4\ngo depth 2", "bestmove "},
        {"ucinewgame\nisready", "readyok"},
        {"go depth 2", "bestmove "},
        {"quit", nullptr},
    };
    for (const auto& [command, after] : cases) {
        Engine engine;
        engine.send("position startpos");
        engine.send("go depth 12");
        ASSERT_TRUE(engine.waitFor("info depth 4")) << command;
        for (const std::string& line : splitLines(command)) engine.send(line);
        ASSERT_TRUE(engine.waitFor("bestmove ")) << command;
        if (after) {
            ASSERT_TRUE(engine.waitFor(after)) << command;
            engine.send("quit");
        }
        const Session s = engine.finish();
        EXPECT_EQ(s.status, 0) << command;
        EXPECT_EQ(s.starting("bestmove ").size(), after && after[0] == 'b' ? 2u : 1u) << s.text();
    }
    // The end of the input during a search.
    Engine engine;
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.waitFor("info depth 4"));
    EXPECT_EQ(engine.finish().status, 0);
}

TEST(Uci, MovetimeAndClockEndTheSearchLongBeforeLevel12) {
    // Level 12 of the initial position takes minutes, level 8 seconds. Under a clock the answer
    // comes within a generous bound of its time, from a completed level.
    // An increment beyond any clock's still leaves only what the clock holds.
    const char* gos[] = {"go movetime 300", "go wtime 3000 btime 3000 winc 0 binc 0",
                         "go wtime 100000 btime 900 movestogo 5", "go nodes 300000",
                         "go wtime 1000 btime 1000 winc 99999999999999999 binc 99999999999999999"};
    for (const char* go : gos) {
        const auto started = Clock::now();
        const Session s = uci(std::string("position startpos moves e2e4\n") + go + "\n");
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(10)) << go;
        expectOneLegalBestMove(s, "position startpos moves e2e4");
        const std::vector<Answer> found = answers(s);
        ASSERT_FALSE(found.empty()) << go;
        EXPECT_GE(found[0].info.depth, 2) << go;
    }
}

TEST(Uci, TimesBeyondWhatTheEngineCountsAreTheLongestItCan) {
    // Each of these gives years: the search is still running after a pause, and answers at stop.
    const char* gos[] = {
        "go movetime 9300000000000",
        "go movetime 99999999999999999",
        "go movetime 99999999999999999999999",
        "go wtime 99999999999999999 btime 99999999999999999 winc 99999999999999999 binc "
        "99999999999999999",
        "go wtime 9223372036854775807 btime 1 movestogo 1",
        "go wtime 9300000000000 btime 1 winc 9223372036854775807 movestogo 99999999999999999999",
    };
    for (const char* go : gos) {
        Engine engine;
        engine.send("position startpos");
        engine.send(go);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok")) << go;
        ASSERT_TRUE(engine.session().starting("bestmove").empty()) << go << " answered at once";
        engine.send("stop");
        EXPECT_TRUE(engine.waitFor("bestmove ")) << go;
        EXPECT_EQ(engine.finish().status, 0) << go;
    }
}

TEST(Uci, CountsBeyondWhatTheEngineCountsAreTheLargestItCan) {
    const std::pair<std::string, int> cases[] = {
        {"go depth 99999999999999999999", 12},
        {"go depth -99999999999999999999", 2},
        {"go nodes 99999999999999999999", 12},
        {"go nodes 18446744073709551615", 12},
        {"go mate 99999999999999999999", 12},
        {"setoption name Level value 99999999999999999999\ngo", 12},
        {"setoption name Level value -99999999999999999999\ngo", 2},
    };
    std::string script = "position fen " + Kings + "\n";
    for (const auto& [command, level] : cases)
        script += command + "\nsetoption name Level value 12\n";
    const std::vector<Answer> found = answers(uci(script));
    ASSERT_EQ(found.size(), std::size(cases));
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i].info.depth, cases[i].second) << cases[i].first;
    // A FEN's half-move count beyond any game's is past the fifty moves: a queen up, only a pawn
    // move keeps the opponent from claiming the draw.
    for (const char* count : {"2147483647", "99999999999999999999"}) {
        const Session s = uci(std::string("position fen 4k3/8/8/8/8/8/P7/Q3K3 w - - ") + count +
                              " 80 moves e1d1 e8d8 d1e1 d8e8\ngo depth 4\n");
        const std::vector<std::string> best = s.starting("bestmove ");
        ASSERT_EQ(best.size(), 1u) << s.text();
        EXPECT_EQ(best[0].substr(9, 2), "a2") << count;
    }
}

TEST(Uci, PonderhitPutsThePonderingSearchUnderItsClock) {
    // While pondering the search waits as go infinite would; after ponderhit its clock holds.
    // A stop ends pondering with a bestmove; a ponderhit with nothing pondered is ignored.
    Engine engine;
    engine.send("position startpos moves e2e4");
    engine.send("go ponder wtime 3000 btime 3000 winc 0 binc 0");
    ASSERT_TRUE(engine.waitFor("info depth 5"));
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok"));
    EXPECT_TRUE(engine.session().starting("bestmove").empty()) << engine.session().text();
    const auto hit = Clock::now();
    engine.send("ponderhit");
    ASSERT_TRUE(engine.waitFor("bestmove "));
    EXPECT_LT(Clock::now() - hit, std::chrono::seconds(10));
    engine.send("go ponder wtime 3000 btime 3000");
    ASSERT_TRUE(engine.waitFor("info depth 4"));
    engine.send("stop");
    ASSERT_TRUE(engine.waitFor("bestmove "));
    engine.send("ponderhit");
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok"));
    const Session s = engine.finish();
    EXPECT_EQ(s.starting("bestmove ").size(), 2u) << s.text();
    for (const Answer& answer : answers(s)) EXPECT_TRUE(isMoveText(answer.bestMove));
}

TEST(Uci, ScoresCountTheMaterialFromTheSideToMove) {
    // A queen up shows as about 9 pawns, eight pawns as about 8, with either side to move; a
    // level's small value moves it little.
    const std::pair<const char*, int> cases[] = {
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 1},        {"4k3/8/8/8/8/8/8/Q3K3 b - - 0 1", -1},
        {"q3k3/8/8/8/8/8/8/4K3 b - - 0 1", 1},        {"q3k3/8/8/8/8/8/8/4K3 w - - 0 1", -1},
        {"4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1", -1},  // eight pawns down
    };
    for (const auto& [fen, sign] : cases) {
        const std::vector<Answer> found =
            answers(uci(std::string("position fen ") + fen + "\ngo depth 3\n"));
        ASSERT_EQ(found.size(), 1u) << fen;
        EXPECT_EQ(found[0].info.scoreKind, "cp") << fen;
        EXPECT_GT(found[0].info.score * sign, 650) << fen;
        EXPECT_LT(found[0].info.score * sign, 1100) << fen;
    }
}

TEST(Uci, ClearlyBetterTavloAvoidsTheDrawTheOpponentCouldClaim) {
    // The best Move from the queen's shuffle would stand a third time; at 99 half-moves, the
    // best Move would be the hundredth without a pawn move. Level 3 and 4 answer otherwise then.
    const std::string shuffle =
        "position fen 6k1/8/8/8/8/8/8/Q3K3 w - - 0 1 moves a1d1 g8h8 d1a1 h8g8";
    const std::tuple<std::string, std::string, int> cases[] = {
        {shuffle, "a1d1", 3},
        {"position fen 4k3/8/8/8/8/8/P7/Q3K3 w - - 0 80", "e1d2", 4},
    };
    for (const auto& [before, best, level] : cases) {
        const std::string go = "\ngo depth " + std::to_string(level) + "\n";
        const Session free = uci(before + go);
        ASSERT_EQ(answers(free).size(), 1u);
        EXPECT_EQ(answers(free)[0].bestMove, best);
        EXPECT_TRUE(free.starting("info string").empty()) << free.text();
        const std::string claimable = before.find(" 0 80") != std::string::npos
                                          ? "position fen 4k3/8/8/8/8/8/P7/Q3K3 w - - 99 80"
                                          : before + " a1d1 g8h8 d1a1 h8g8";
        const Session s = uci(claimable + go);
        const std::vector<Answer> found = answers(s);
        ASSERT_EQ(found.size(), 1u) << s.text();
        EXPECT_NE(found[0].bestMove, best) << s.text();
        EXPECT_EQ(found[0].info.pv, found[0].bestMove);
        EXPECT_EQ(
            s.starting("info string"),
            std::vector<std::string>{"info string avoids a draw the opponent could claim: plays " +
                                     found[0].bestMove})
            << s.text();
        if (before.find(" 0 80") != std::string::npos) {
            EXPECT_EQ(found[0].bestMove.substr(0, 2), "a2") << "only a pawn move resets the count";
        }
    }
}

TEST(Uci, SearchMovesRestrictTheAnswer) {
    const Session s =
        uci("position startpos\ngo depth 3 searchmoves a2a3 H2H4\n"
            "go depth 2 searchmoves g1f3\n");
    const std::vector<Answer> found = answers(s);
    ASSERT_EQ(found.size(), 2u) << s.text();
    EXPECT_TRUE(found[0].bestMove == "a2a3" || found[0].bestMove == "h2h4") << s.text();
    EXPECT_EQ(found[1].bestMove, "g1f3");
}

// The game's position after `moves` from `position` is taken without a refusal.
bool isLegalLine(const std::string& position, const std::vector<std::string>& moves) {
    std::string script = position + (position.find(" moves") == std::string::npos ? " moves" : "");
    for (const std::string& move : moves) script += " " + move;
    return uci(script + "\nisready\n").lines == std::vector<std::string>{"readyok"};
}

const char* const Middlegame =
    "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const char* const Kiwipete =
    "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(Uci, NodesCountPositionsSearchedAndGoNodesStopsAtThem) {
    for (const unsigned long long n : {1ull, 10ull, 100ull, 1000ull, 5000ull, 200000ull}) {
        for (const std::string& position :
             {std::string("position startpos"), std::string(Kiwipete)}) {
            const Session s = uci(position + "\ngo nodes " + std::to_string(n) + "\n");
            const std::vector<Answer> found = answers(s);
            ASSERT_EQ(found.size(), 1u) << s.text();
            EXPECT_GE(found[0].info.nodes * 10, n * 9) << n << "\n" << s.text();
            EXPECT_LE(found[0].info.nodes * 10, n * 11) << n << "\n" << s.text();
        }
    }
}

TEST(Uci, LinesAreLegalAndThePonderMoveIsTheSecondMove) {
    const std::pair<std::string, int> cases[] = {
        {"position startpos", 6},
        {Middlegame, 5},
        {Kiwipete, 4},
        {"position fen k7/8/2K5/8/8/8/8/7R w - - 0 1", 5},
    };
    for (const auto& [position, level] : cases) {
        const Session s = uci(position + "\ngo depth " + std::to_string(level) + "\n");
        size_t longest = 0;
        for (const std::string& text : s.starting("info depth")) {
            const Info info = parseInfo(text);
            if (!info.valid) continue;
            longest = std::max(longest, info.line.size());
            EXPECT_TRUE(isLegalLine(position, info.line)) << text;
        }
        EXPECT_GE(longest, 3u) << s.text();
        const std::vector<Answer> found = answers(s);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_GE(found[0].info.line.size(), 2u) << s.text();
        EXPECT_EQ(found[0].ponder, found[0].info.line[1]) << s.text();
    }
}

// The lines of the deepest level of a session's only search, by their multipv number.
std::vector<Info> deepestLines(const Session& s) {
    std::vector<Info> lines;
    for (const std::string& text : s.starting("info depth")) {
        const Info info = parseInfo(text);
        if (!info.valid) continue;
        if (info.multiPv == 1) lines.clear();
        lines.push_back(info);
    }
    return lines;
}

TEST(Uci, MultiPvGivesThatManyDistinctLegalLines) {
    for (const std::string& position :
         {std::string("position startpos"), std::string(Middlegame)}) {
        for (const int count : {2, 3, 5}) {
            const Session s = uci("setoption name MultiPV value " + std::to_string(count) + "\n" +
                                  position + "\ngo depth 5\n");
            const std::vector<Info> lines = deepestLines(s);
            ASSERT_EQ(lines.size(), static_cast<size_t>(count)) << s.text();
            std::vector<std::string> firsts;
            for (size_t k = 0; k < lines.size(); ++k) {
                EXPECT_EQ(lines[k].multiPv, static_cast<int>(k + 1));
                EXPECT_EQ(lines[k].depth, 5);
                EXPECT_GE(lines[k].line.size(), 2u) << s.text();
                EXPECT_TRUE(isLegalLine(position, lines[k].line)) << s.text();
                firsts.push_back(lines[k].pv);
                // The further lines come best first (centipawn scores in these positions).
                if (k >= 2) {
                    EXPECT_LE(lines[k].score, lines[k - 1].score) << s.text();
                }
            }
            std::sort(firsts.begin(), firsts.end());
            EXPECT_EQ(std::unique(firsts.begin(), firsts.end()), firsts.end()) << s.text();
            EXPECT_EQ(answers(s)[0].bestMove, lines[0].pv);
        }
        // MultiPV 1 is the search without it, count for count.
        const auto withoutTimes = [](const Session& s) {
            std::vector<std::string> lines;
            for (const std::string& line : s.lines)
                lines.push_back(
                    line.substr(0, line.find(" time")) +
                    (line.find(" pv") == std::string::npos ? "" : line.substr(line.find(" pv"))));
            return lines;
        };
        EXPECT_EQ(
            withoutTimes(uci("setoption name MultiPV value 1\n" + position + "\ngo depth 5\n")),
            withoutTimes(uci(position + "\ngo depth 5\n")));
    }
}

TEST(Uci, ProgressLinesComeAtLeastOnceASecond) {
    Engine engine;
    engine.send("position startpos moves e2e4 e7e5");
    const auto sent = Clock::now();
    engine.send("go infinite");
    engine.readFor(std::chrono::seconds(4));
    engine.send("stop");
    ASSERT_TRUE(engine.waitFor("bestmove"));
    const Session s = engine.finish();
    auto last = sent;
    int progress = 0;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        EXPECT_LT(s.arrived[i] - last, std::chrono::milliseconds(1500)) << s.lines[i];
        last = s.arrived[i];
        if (s.lines[i].find(" currmove ") == std::string::npos) continue;
        ++progress;
        std::istringstream in(s.lines[i]);
        std::string info, depth, nodes, time, nps, currmove, move, number;
        unsigned long long n = 0, t = 0, rate = 0;
        int level = 0, index = 0;
        in >> info >> depth >> level >> nodes >> n >> time >> t >> nps >> rate >> currmove >>
            move >> number >> index;
        EXPECT_EQ(std::vector<std::string>({depth, nodes, time, nps, currmove, number}),
                  std::vector<std::string>(
                      {"depth", "nodes", "time", "nps", "currmove", "currmovenumber"}))
            << s.lines[i];
        EXPECT_TRUE(isMoveText(move)) << s.lines[i];
        EXPECT_GE(index, 1);
        EXPECT_LE(index, 40);
        EXPECT_GT(n, 0u);
        EXPECT_LT(rate, 60000000u) << "positions, not generated Moves";
    }
    EXPECT_GE(progress, 2) << s.text();
}

TEST(Uci, MovetimeIsSpentButNotExceeded) {
    for (const std::string& position : {std::string("position startpos"), std::string(Kiwipete)}) {
        for (const int ms : {1000, 2000}) {
            Engine engine;
            engine.send(position);
            const auto sent = Clock::now();
            engine.send("go movetime " + std::to_string(ms));
            ASSERT_TRUE(engine.waitFor("bestmove"));
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
            EXPECT_GE(took.count(), ms * 6 / 10) << position;
            EXPECT_LE(took.count(), ms) << position;
            const Session s = engine.finish();
            EXPECT_TRUE(isMoveText(answers(s)[0].bestMove)) << s.text();
        }
    }
}

TEST(Uci, GoMateEndsWithTheMateFound) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8"},
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 2, nullptr},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, "h5f7"},
    };
    for (const auto& [fen, moves, best] : cases) {
        const Session s =
            uci(std::string("position fen ") + fen + "\ngo mate " + std::to_string(moves) + "\n");
        const std::vector<Answer> found = answers(s);
        ASSERT_EQ(found.size(), 1u) << s.text();
        EXPECT_EQ(found[0].info.scoreKind + " " + std::to_string(found[0].info.score),
                  "mate " + std::to_string(moves))
            << s.text();
        EXPECT_LT(found[0].info.depth, 12) << "the levels end at the mate";
        if (best) {
            EXPECT_EQ(found[0].bestMove, best);
        }
    }
}

TEST(Uci, PonderhitKeepsTheLevelsThePonderingCompleted) {
    Engine engine;
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 20000 btime 20000");
    ASSERT_TRUE(engine.waitFor("info depth 6 score"));
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok"));
    const size_t hit = engine.session().lines.size();
    engine.send("ponderhit");
    ASSERT_TRUE(engine.waitFor("bestmove "));
    const Session s = engine.finish();
    for (size_t i = hit; i < s.lines.size(); ++i) {
        const Info info = parseInfo(s.lines[i]);
        if (info.valid) {
            EXPECT_GE(info.depth, 6) << s.lines[i] << "\n" << s.text();
        }
    }
    const Answer answer = answers(s)[0];
    EXPECT_TRUE(isMoveText(answer.bestMove));
    EXPECT_TRUE(isLegalLine("position startpos moves e2e4 e7e5", {answer.bestMove, answer.ponder}))
        << s.text();
}

TEST(Uci, LimitedStrengthPlaysTheLevelOfTheElo) {
    // The lowest Elo plays level 2, the highest the strongest level measured; without the limit
    // the Level holds. Under a clock the lowest answers at once.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"true", "0", 2},
        {"true", "1", 2},
        {"true", "99999", 0},
        {"false", "0", 12},
    };
    for (const auto& [limit, elo, level] : cases) {
        const Session s = uci(std::string("setoption name UCI_LimitStrength value ") + limit +
                              "\nsetoption name UCI_Elo value " + elo + "\nposition fen " + Kings +
                              "\ngo wtime 60000 btime 60000\n");
        const std::vector<Answer> found = answers(s);
        ASSERT_EQ(found.size(), 1u) << s.text();
        if (level)
            EXPECT_EQ(found[0].info.depth, level) << elo;
        else
            EXPECT_GT(found[0].info.depth, 6) << elo;
    }
    Engine engine;
    engine.send("setoption name UCI_LimitStrength value true");
    engine.send("setoption name UCI_Elo value 0");
    engine.send(std::string(Kiwipete));
    const auto sent = Clock::now();
    engine.send("go wtime 300000 btime 300000 winc 5000 binc 5000");
    ASSERT_TRUE(engine.waitFor("bestmove"));
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(2));
}

TEST(Uci, ClearlyBetterTavloAvoidsAMoveWhoseReplyCompletesTheRepetition) {
    // After a1d1 the position has stood once before, but the reply g8h8 would make the third
    // time of Qd1 against Kh8: level 3's best a1d1 is passed over.
    const Session s =
        uci("position fen 6k1/8/8/8/8/8/8/Q3K3 w - - 0 1 moves a1d1 g8h8 d1d2 h8h7 d2d1 h7h8 d1a1 "
            "h8g8\ngo depth 3\n");
    const std::vector<Answer> found = answers(s);
    ASSERT_EQ(found.size(), 1u) << s.text();
    EXPECT_NE(found[0].bestMove, "a1d1") << s.text();
    EXPECT_EQ(s.starting("info string"),
              std::vector<std::string>{
                  "info string avoids a draw the opponent could claim: plays " + found[0].bestMove})
        << s.text();
}

}  // namespace
