// The engine's command line: perft, divide and search over a FEN position, the benchmark
// signature, UCI, and saved games to PGN and back from a FEN.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/benchmark_positions.h"
#include "engine/coordinate_notation.h"
#include "engine/engine.h"
#include "engine/perft.h"
#include "tools/tavlo-engine/saved_games.h"
#include "tools/tavlo-engine/uci.h"

namespace {

using namespace tavlo;

constexpr const char* UsageText =
    "usage: tavlo-engine perft FEN DEPTH\n"
    "       tavlo-engine divide FEN DEPTH\n"
    "       tavlo-engine search FEN LEVEL MODE [MODE...]\n"
    "       tavlo-engine bench\n"
    "       tavlo-engine uci\n"
    "       tavlo-engine pgn FILE\n"
    "       tavlo-engine save FEN FILE\n"
    "       tavlo-engine --help | --version\n"
    "FEN is a quoted Forsyth-Edwards position or startpos; MODE is hexadecimal (0x00, 0x11, "
    "0x21).\n";

int usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

int help() {
    std::fputs(UsageText, stdout);
    std::fputs(
        "\n"
        "Tavlo's chess engine on the command line. \"uci\" speaks UCI on standard input and\n"
        "output, for graphical chess programs (register \"tavlo-engine uci\" as a UCI engine);\n"
        "perft, divide, search and bench print the engine's counts and results; pgn writes a\n"
        "saved game of Tavlo (save.NNN) as PGN, and save writes a FEN position as a saved game\n"
        "that Tavlo loads with C.\n"
        "\n"
        "Files: only those named on the command line. Tavlo keeps its saved games in its data\n"
        "folder, ${XDG_DATA_HOME:-~/.local/share}/tavlo.\n"
        "\n"
        "Exit status: 0 when the command was carried out; 1 when its output or file could not\n"
        "be written; 2 when the command, a position or a file was refused.\n",
        stdout);
    return 0;
}

// Digits only: no sign, no spaces. Hexadecimal may carry a 0x prefix. Too large a number
// reads as LONG_MAX, which is out of range.
bool parseNumber(const char* text, int base, long low, long high, long& value) {
    if (base == 16 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    const char* digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (*text == 0 || text[std::strspn(text, digits)] != 0) return false;
    value = std::strtol(text, nullptr, base);
    return value >= low && value <= high;
}

// Why a MODE sequence cannot run, with `at` the MODE at fault; nullptr when it can. PlayMove
// needs a Move, and the command names none; KeepLists searches the root list again, so an
// earlier MODE must have searched.
const char* modeProblem(const long* modes, int count, int& at) {
    constexpr long KnownBits = CheckTest | PlayMove | KeepLists | TwoPly | Silent;
    bool searched = false;
    for (at = 0; at < count; ++at) {
        const long mode = modes[at];
        if (mode & ~KnownBits) return "has a bit no mode defines (0x02, 0x04, 0x08)";
        if (mode & PlayMove) return "plays a Move (0x40), and the command names none";
        if ((mode & KeepLists) && !searched)
            return "keeps the root list (0x20), but no search came before it";
        searched = searched || !(mode & CheckTest);
    }
    return nullptr;
}

bool setUp(Engine& engine, const char* fen) {
    engine.reset();
    std::string error;
    if (engine.setUpFromFen(fen, error)) return true;
    std::fprintf(stderr, "tavlo-engine: refused FEN: %s\n", error.c_str());
    return false;
}

int perftCommand(Engine& engine, const char* fen, const char* depthText, bool divided) {
    long depth;
    if (!parseNumber(depthText, 10, 1, MaxPerftDepth, depth)) {
        std::fprintf(stderr, "tavlo-engine: DEPTH must be 1 to %d\n", MaxPerftDepth);
        return 2;
    }
    if (!setUp(engine, fen)) return 2;
    if (!divided) {
        std::printf("%llu\n",
                    static_cast<unsigned long long>(engine.perft(static_cast<int>(depth))));
        return 0;
    }
    uint64_t total = 0;
    if (engine.perftRoot()) {
        for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i) {
            int64_t count = engine.perftMove(i, static_cast<int>(depth));
            if (count < 0) continue;
            std::printf("%s %lld\n", coordinateText(engine.rootMove(i)).c_str(),
                        static_cast<long long>(count));
            total += static_cast<uint64_t>(count);
        }
    }
    std::printf("total %llu\n", static_cast<unsigned long long>(total));
    return 0;
}

// One MODE through the engine's operations (the progress display is never shown here, so
// Silent changes nothing).
SearchResult runMode(Engine& engine, long mode) {
    if (mode & KeepLists) return engine.searchAgain((mode & TwoPly) != 0);
    if (mode & TwoPly) {
        engine.listMoves();
        return engine.lastSearchResult();
    }
    return engine.searchAtLevel(engine.searchLevel(), true);
}

void printResult(Engine& engine, const SearchResult& result) {
    const SearchFigures figures = engine.searchFigures();
    std::printf("bestmove %s score %d legal %u generated %u tried %u margin %d\n",
                result.bestMove == NoMove
                    ? "none"
                    : coordinateText(engine.rootMove(result.bestMove)).c_str(),
                result.bestScore, result.legalCount, figures.generatedTotal, figures.triedTotal,
                figures.margin);
    for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i) {
        const Move& m = engine.rootMove(i);
        std::printf("%s %d %d %d\n", coordinateText(m).c_str(), m.score, m.searchValue, m.orderKey);
    }
}

int searchCommand(Engine& engine, const char* fen, const char* levelText, char** modes,
                  int modeCount) {
    long level;
    if (!parseNumber(levelText, 10, 2, 12, level)) {
        std::fputs("tavlo-engine: LEVEL must be 2 to 12\n", stderr);
        return 2;
    }
    long parsed[64];
    if (modeCount > 64) return usage();
    for (int i = 0; i < modeCount; ++i) {
        if (!parseNumber(modes[i], 16, 0, 255, parsed[i])) {
            std::fprintf(stderr, "tavlo-engine: MODE %s is not a hexadecimal byte\n", modes[i]);
            return 2;
        }
    }
    int at;
    if (const char* problem = modeProblem(parsed, modeCount, at)) {
        std::fprintf(stderr, "tavlo-engine: MODE %s %s\n", modes[at], problem);
        return 2;
    }
    if (!setUp(engine, fen)) return 2;
    engine.setSearchLevel(static_cast<uint8_t>(level));
    for (int i = 0; i < modeCount; ++i) {
        if (parsed[i] & CheckTest)
            std::printf("check %s\n", engine.sideToMoveInCheck() ? "yes" : "no");
        else
            printResult(
                engine,
                runMode(engine, parsed[i]));  // a search again re-keys the kept root list first
    }
    return 0;
}

// The level each position of the search set is searched at by the bench command: the deepest
// that keeps the whole run to a few seconds in an optimised build (the middlegames generate 5
// to 35 million Moves at level 6 and ten times that at 7; the endgames stay small at 8).
constexpr uint8_t BenchLevels[] = {7, 6, 6, 6, 6, 6, 6, 6, 6, 8, 8, 8, 8};
static_assert(std::size(BenchLevels) == std::size(bench::SearchPositions));

double millionsPerSecond(uint64_t moves, double seconds) {
    return seconds > 0 ? static_cast<double>(moves) / seconds / 1e6 : 0;
}

// A full search of every position of the search set. Each line holds the signature (level,
// generatedTotal, triedTotal, best Move and score), which a change that keeps the search's
// behaviour leaves as it was, then the time and the rate of generated Moves, from the 64-bit
// count.
int benchCommand(Engine& engine) {
    using Clock = std::chrono::steady_clock;
    uint64_t allGenerated = 0, allTried = 0;
    Clock::duration allTime{};
    for (size_t i = 0; i < std::size(bench::SearchPositions); ++i) {
        if (!setUp(engine, bench::SearchPositions[i])) return 2;
        const uint64_t before = engine.generatedCount();
        const Clock::time_point start = Clock::now();
        const SearchResult result = engine.searchAtLevel(BenchLevels[i]);
        const Clock::duration time = Clock::now() - start;
        const uint64_t generated = engine.generatedCount() - before;
        const SearchFigures figures = engine.searchFigures();
        const double seconds = std::chrono::duration<double>(time).count();
        std::printf(
            "position %zu level %u generated %u tried %u bestmove %s score %d ms %.1f "
            "Mmoves/s %.2f\n",
            i, BenchLevels[i], figures.generatedTotal, figures.triedTotal,
            result.bestMove == NoMove ? "none"
                                      : coordinateText(engine.rootMove(result.bestMove)).c_str(),
            result.bestScore, seconds * 1e3, millionsPerSecond(generated, seconds));
        std::fflush(stdout);
        allGenerated += generated;
        allTried += figures.triedTotal;
        allTime += time;
    }
    const double seconds = std::chrono::duration<double>(allTime).count();
    std::printf("total generated %llu tried %llu ms %.1f Mmoves/s %.2f\n",
                static_cast<unsigned long long>(allGenerated),
                static_cast<unsigned long long>(allTried), seconds * 1e3,
                millionsPerSecond(allGenerated, seconds));
    return 0;
}

// An answer lost on the way (a full disk, /dev/full) must not pass for success: says so, with
// the reason when one is known, and answers the exit status 1.
int outputLost(int error) {
    if (error == 0)
        std::fputs("tavlo-engine: cannot write the output\n", stderr);
    else
        std::fprintf(stderr, "tavlo-engine: cannot write the output: %s\n", std::strerror(error));
    return 1;
}

int runCommand(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "--help" && argc == 2) return help();
    if (command == "--version" && argc == 2) {
        std::puts("tavlo-engine " TAVLO_VERSION);
        return 0;
    }
    // The engine of the command below (uci's session works on it alone).
    const auto engine = std::make_unique<Engine>();
    if ((command == "perft" || command == "divide") && argc == 4)
        return perftCommand(*engine, argv[2], argv[3], command == "divide");
    if (command == "bench" && argc == 2) return benchCommand(*engine);
    if (command == "uci" && argc == 2) {
        const int error = runUci(*engine, std::cin, std::cout);
        return error == 0 ? 0 : outputLost(error);
    }
    if (command == "pgn" && argc == 3) return pgnCommand(*engine, argv[2]);
    if (command == "save" && argc == 4)
        return setUp(*engine, argv[2]) ? saveCommand(*engine, argv[3]) : 2;
    if (command == "search" && argc >= 5)
        return searchCommand(*engine, argv[2], argv[3], argv + 4, argc - 4);
    return usage();
}

// Standard output flushed and checked before the command's status stands.
int checkedExit(int status) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    return status == 1 ? status : outputLost(errno);
}

}  // namespace

int main(int argc, char** argv) { return checkedExit(runCommand(argc, argv)); }
