#include "tools/tavlo-engine/saved_games.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/saved_game_image.h"

namespace tavlo {

namespace {

constexpr const char* InitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Export lines are kept below 80 characters.
constexpr size_t LineLength = 79;

char upper(char letter) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}
char fileLetter(Square square) { return squareName(square).chars[0]; }
char rankDigit(Square square) { return squareName(square).chars[1]; }

unsigned legalMoveCount(Engine& engine) {
    unsigned count = 0;
    for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i)
        count += engine.isLegalRootMove(i);
    return count;
}

// The Move in standard algebraic notation, without the check mark: the piece letter, the
// origin's file or rank (or both) when another legal Move of that kind of piece reaches the same
// square, x for a capture, the destination and a promotion's new piece.
std::string sanText(Engine& engine, MoveIndex index) {
    const Move& move = engine.rootMove(index);
    if (kindOf(move) == MoveKind::CastleKingSide) return "O-O";
    if (kindOf(move) == MoveKind::CastleQueenSide) return "O-O-O";
    const char letter = pieceLetter(engine.pieceType(move.mover));
    const Square from = fromSquare(move), to = toSquare(move);
    std::string text;
    if (letter == 'p') {
        if (move.captured != 0) text += fileLetter(from);
    } else {
        text += upper(letter);
        bool rival = false, sameFile = false, sameRank = false;
        for (MoveIndex i = engine.rootBegin(); i < engine.rootEnd(); ++i) {
            const Move& other = engine.rootMove(i);
            if (other.mover == move.mover || toSquare(other) != to || !engine.isLegalRootMove(i) ||
                pieceLetter(engine.pieceType(other.mover)) != letter)
                continue;
            rival = true;
            sameFile = sameFile || fileLetter(fromSquare(other)) == fileLetter(from);
            sameRank = sameRank || rankDigit(fromSquare(other)) == rankDigit(from);
        }
        if (rival && (!sameFile || sameRank)) text += fileLetter(from);
        if (rival && sameFile) text += rankDigit(from);
    }
    if (move.captured != 0) text += 'x';
    text += squareName(to).chars;
    if (kindOf(move) == MoveKind::Promotion) {
        text += '=';
        text += upper(pieceLetter(move.promoType));
    }
    return text;
}

// YYYY.MM.DD of the file's last change, in local time.
std::string fileDate(const char* fileName) {
    struct stat status;
    if (stat(fileName, &status) != 0) return "????.??.??";
    std::tm time;
    localtime_r(&status.st_mtime, &time);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &time);
    return text;
}

// Lines of at most LineLength characters, words parted by one space.
void printWrapped(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty() && line.size() + 1 + word.size() > LineLength) {
            std::printf("%s\n", line.c_str());
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    std::printf("%s\n\n", line.c_str());
}

}  // namespace

int pgnCommand(Engine& engine, const char* fileName) {
    engine.reset();
    SavedGame image;
    if (!readSavedGameFile(fileName, image)) {
        std::fprintf(stderr, "tavlo-engine: %s is not a saved game: no file of %u bytes to read\n",
                     fileName, unsigned{SavedGameSize});
        return 2;
    }
    if (!isAcceptableSavedGame(engine, image)) {
        std::fprintf(stderr, "tavlo-engine: %s is not a saved game the game can load\n", fileName);
        return 2;
    }
    // The moves played are the first historyPos records; taken back from the saved position
    // they lead to the position the game started from.
    EngineSnapshot snapshot;
    engineOfImage(image, snapshot);
    engine.restoreSnapshot(snapshot);
    const int played = historyIndex(image.historyPosOffset);
    for (int i = played; i-- > 0;) engine.takeBackGameMove(image.history[i]);
    if (played > 0)
        engine.passTurn();  // to the first record's mover
    else
        engine.listMoves();
    const std::string startFen = engine.positionFen();

    std::vector<std::string> words;
    int number = 1;
    for (int i = 0; i < played; ++i) {
        Move record = image.history[i];  // a copy: playing it writes prevEpSquare
        if (sideOf(record.mover) != engine.gameSideToMove()) {
            // After a mate or stalemate the game passes the turn, and the same side may move on.
            std::fprintf(stderr,
                         "tavlo-engine: %s: a side moves twice in a row after move %d, which PGN "
                         "cannot write\n",
                         fileName, number);
            return 2;
        }
        const bool white = engine.gameSideToMove() == WhiteToMove;
        if (white)
            words.push_back(std::to_string(number) + ".");
        else if (i == 0)
            words.push_back(std::to_string(number) + "...");
        std::string san = sanText(engine, engine.findRootMove(record));
        engine.playGameMove(record);
        engine.passTurn();
        if (engine.sideToMoveInCheck()) san += legalMoveCount(engine) == 0 ? '#' : '+';
        words.push_back(san);
        if (!white) ++number;
    }
    const char* result = "*";
    if (legalMoveCount(engine) == 0)
        result = !engine.sideToMoveInCheck()              ? "1/2-1/2"
                 : engine.gameSideToMove() == WhiteToMove ? "0-1"
                                                          : "1-0";
    words.push_back(result);

    std::printf(
        "[Event \"Tavlo\"]\n[Site \"?\"]\n[Date \"%s\"]\n[Round \"-\"]\n[White \"?\"]\n"
        "[Black \"?\"]\n[Result \"%s\"]\n",
        fileDate(fileName).c_str(), result);
    if (startFen != InitialFen) std::printf("[SetUp \"1\"]\n[FEN \"%s\"]\n", startFen.c_str());
    std::printf("\n");
    printWrapped(words);
    return 0;
}

int saveCommand(Engine& engine, const char* fileName) {
    engine.setSearchLevel(InitialSearchLevel);
    EngineSnapshot snapshot;
    engine.takeSnapshot(snapshot);
    SavedGame image;
    fillSavedGame(image, snapshot, GameHistory{}, CommandFlags{}, 0);
    if (!writeNewSavedGameFile(fileName, image)) {
        const int error = errno;
        if (error == EEXIST)
            std::fprintf(stderr,
                         "tavlo-engine: %s exists already; a saved game is never replaced\n",
                         fileName);
        else
            std::fprintf(stderr, "tavlo-engine: cannot write %s: %s\n", fileName,
                         std::strerror(error));
        return 2;
    }
    return 0;
}

}  // namespace tavlo
