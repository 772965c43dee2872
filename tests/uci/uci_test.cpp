// tavlo-engine uci driven by scripted sessions: each test writes the commands to a file, runs
// the tool on it and reads back everything it answered.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Session {
    std::vector<std::string> lines;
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

// Runs `tavlo-engine uci` with `script` as its standard input.
Session uci(const std::string& script) {
    char path[] = "/tmp/tavlo-uci-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << script;
    Session session;
    session.lines =
        splitLines(readAll(std::string(TAVLO_ENGINE_TOOL) + " uci < " + path, session.status));
    std::remove(path);
    return session;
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
    std::string scoreKind;
    long score = 0;
    unsigned long long nodes = 0, time = 0, nps = 0;
    std::string pv;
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

// Takes apart "info depth L score cp|mate S nodes N time T nps X [pv M]"; not valid otherwise.
Info parseInfo(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    Info info;
    const bool shape = (w.size() == 12 || (w.size() == 14 && w[12] == "pv" && isMoveText(w[13]))) &&
                       w[0] == "info" && w[1] == "depth" && isNumber(w[2]) && w[3] == "score" &&
                       (w[4] == "cp" || w[4] == "mate") && isNumber(w[5], true) &&
                       w[6] == "nodes" && isNumber(w[7]) && w[8] == "time" && isNumber(w[9]) &&
                       w[10] == "nps" && isNumber(w[11]);
    if (!shape) return info;
    info.valid = true;
    info.depth = std::stoi(w[2]);
    info.scoreKind = w[4];
    info.score = std::stol(w[5]);
    info.nodes = std::stoull(w[7]);
    info.time = std::stoull(w[9]);
    info.nps = std::stoull(w[11]);
    if (w.size() == 14) info.pv = w[13];
    return info;
}

// The info line and the bestmove of each search in the session, in order.
struct Answer {
    Info info;
    std::string bestMove;
};

std::vector<Answer> answers(const Session& session) {
    std::vector<Answer> found;
    Info last;
    for (const std::string& line : session.lines) {
        if (line.rfind("info depth", 0) == 0) last = parseInfo(line);
        if (line.rfind("bestmove ", 0) == 0) found.push_back({last, line.substr(9)});
    }
    return found;
}

const std::string Kings = "K7/8/8/8/8/8/8/7k w - - 0 1";  // searches to level 12 in moments

TEST(Uci, HandshakeOptionAndReady) {
    const Session s = uci("uci\nisready\nquit\n");
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.lines.size(), 5u) << s.text();
    EXPECT_EQ(s.lines[0], "id name Tavlo");
    EXPECT_EQ(s.lines[1].rfind("id author ", 0), 0u);
    EXPECT_GT(s.lines[1].size(), 10u);
    EXPECT_EQ(s.lines[2], "option name Level type spin default 4 min 2 max 12");
    EXPECT_EQ(s.lines[3], "uciok");
    EXPECT_EQ(s.lines[4], "readyok");
    // The end of the input ends the session as quit does; unknown commands are passed over.
    const Session eof = uci("frobnicate\nisready\n");
    EXPECT_EQ(eof.status, 0);
    EXPECT_EQ(eof.lines, std::vector<std::string>{"readyok"});
}

TEST(Uci, InfoLineBeforeEveryBestMove) {
    const Session s =
        uci("position startpos\ngo depth 3\nposition startpos moves e2e4\ngo depth 2\n");
    ASSERT_EQ(s.lines.size(), 4u) << s.text();
    for (int i : {0, 2}) {
        const Info info = parseInfo(s.lines[i]);
        ASSERT_TRUE(info.valid) << s.lines[i];
        EXPECT_EQ(s.lines[i + 1], "bestmove " + info.pv);
        EXPECT_GT(info.nodes, 0u);
        EXPECT_EQ(info.nps, info.nodes * 1000 / std::max<unsigned long long>(info.time, 1));
    }
    // The known level-3 figures of the initial position.
    EXPECT_EQ(s.lines[0].substr(0, s.lines[0].find(" time")),
              "info depth 3 score cp 273 nodes 3212");
    EXPECT_EQ(parseInfo(s.lines[2]).depth, 2);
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

TEST(Uci, LevelOptionSetsTheLevelOfEveryOtherGo) {
    // go without depth (movetime, clocks, nothing) searches at the set Level; go depth does not
    // change it. The option's name is not case sensitive.
    const Session s = uci("position fen " + Kings +
                          "\n"
                          "go\n"
                          "setoption name Level value 6\ngo movetime 50\n"
                          "go depth 3\ngo wtime 1000 btime 1000 winc 0 binc 0\n"
                          "setoption name Level value 1\ngo\n"
                          "setoption name Level value 40\ngo infinite\nstop\n"
                          "setoption name level value 5\ngo\n"
                          "setoption name Hash value 16\ngo\n"
                          "setoption name Level value x\ngo\n");
    std::vector<int> depths;
    for (const Answer& answer : answers(s)) depths.push_back(answer.info.depth);
    EXPECT_EQ(depths, (std::vector<int>{4, 6, 3, 6, 2, 12, 5, 5, 5})) << s.text();
    EXPECT_EQ(s.starting("info string"),
              (std::vector<std::string>{"info string unknown option Hash",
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
    EXPECT_EQ(found[0].bestMove, "e2e4");  // White to move in the initial position: 156, 420 Moves
    EXPECT_EQ(found[0].info.score, 156);
    EXPECT_EQ(found[0].info.nodes, 420u);
}

TEST(Uci, NewGameReturnsToTheInitialPosition) {
    const std::vector<Answer> found =
        answers(uci("position startpos moves d2d4 d7d5\nucinewgame\ngo depth 2\n"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bestMove, "e2e4");
    EXPECT_EQ(found[0].info.nodes, 420u);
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
        const std::vector<std::string> search = searchWords(fen, level);
        ASSERT_EQ(found.size(), 2u) << fen;
        ASSERT_GE(search.size(), 8u) << fen;
        for (const Answer& answer : found) {
            EXPECT_EQ(answer.bestMove, search[1]) << fen << " level " << level;
            EXPECT_EQ(answer.info.nodes, std::stoull(search[7])) << fen << " level " << level;
            if (answer.info.scoreKind == "cp") {
                EXPECT_EQ(answer.info.score, std::stol(search[3])) << fen;
            }
        }
    }
}

TEST(Uci, MateScoresCountMovesToMate) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "mate 1"},  // a1a8 mates
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 5, "mate 2"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 4, "mate -1"},     // Kb8, then Rh8 mates
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "cp 105"},  // level 2 stops before the mate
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
    // No pv; mate 0 for the side that is mated, cp 0 for stalemate.
    const std::pair<int, std::string> expectedInfo[] = {{3, "mate 0"}, {4, "cp 0"}, {2, "mate 0"}};
    for (size_t i = 0; i < infos.size(); ++i) {
        const Info info = parseInfo(infos[i]);
        EXPECT_TRUE(info.valid && info.pv.empty()) << infos[i];
        EXPECT_EQ(info.depth, expectedInfo[i].first) << infos[i];
        EXPECT_EQ(info.scoreKind + " " + std::to_string(info.score), expectedInfo[i].second)
            << infos[i];
    }
}

TEST(Uci, InfiniteSearchAnswersBestMoveOnlyAfterStop) {
    const Session s = uci("position startpos\ngo infinite\nisready\nstop\nstop\nisready\n");
    ASSERT_EQ(s.lines.size(), 4u) << s.text();
    EXPECT_TRUE(parseInfo(s.lines[0]).valid) << s.lines[0];
    EXPECT_EQ(parseInfo(s.lines[0]).depth, 4);
    EXPECT_EQ(s.lines[1], "readyok");
    EXPECT_EQ(s.lines[2], "bestmove " + parseInfo(s.lines[0]).pv);  // a second stop answers nothing
    EXPECT_EQ(s.lines[3], "readyok");
}

TEST(Uci, SearchRunsToItsEndBeforeQuit) {
    // quit right behind go: the search is not interrupted, so its answer comes first.
    const Session s = uci("position startpos\ngo depth 5\nquit\ngo depth 2\n");
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.lines.size(), 2u) << s.text();
    EXPECT_EQ(parseInfo(s.lines[0]).depth, 5);
    EXPECT_EQ(s.lines[1].rfind("bestmove ", 0), 0u);
}

}  // namespace
