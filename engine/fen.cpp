/*
 * Turns FEN text into the engine's position record and writes the record back as FEN. Reading
 * checks the text into local lists, lets a SideBuilder give each side's pieces their slots, and
 * only then overwrites the record; the checks that need the filled board come last and restore a
 * saved copy when they fail. Writing walks the board and names a castling right only where the
 * king and rook entries still have the types for it. Squares are row * 16 + file with row 0 the
 * eighth rank, so a8 is 0x00 and e1 is 0x74.
 */
#include <cctype>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/attack.h"
#include "engine/engine.h"
#include "engine/position.h"
#include "engine/search_node.h"

namespace tavlo {

namespace {

constexpr const char* StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Slot 0 is the king's; buildSide also uses 4 and 5 for knights, 6 and 7 for bishops, and 8 to 15
// for pawns and extra pieces.
constexpr int QueenSlot = 1, QueenSideRookSlot = 2, KingSideRookSlot = 3;
constexpr int FirstPawnSlot = 8;
// The pawn slot of each file a..h.
constexpr int PawnSlotOfFile[8] = {8, 10, 12, 14, 15, 13, 11, 9};

struct Placed {
    char letter;  // FEN letter, upper case for White
    Square square;
};

// One side's pieces, assigned to slots 0..15 of that side.
struct SideBuilder {
    PieceEntry entries[16];
    bool used[16] = {};

    // Each slot starts from its initial entry, so what take() does not set, such as the value,
    // stays that of the slot. Marking every square captured keeps a slot that no piece takes off
    // the board.
    SideBuilder(bool white) {
        for (int slot = 0; slot < 16; ++slot) {
            entries[slot] = InitialPieceList.entries[(white ? 0 : 16) + slot];
            entries[slot].square = CapturedMark;
        }
    }

    void take(int slot, Square square, uint8_t type) {
        used[slot] = true;
        entries[slot].square = square;
        entries[slot].type = type;
    }

    // Tries the slots in the order given; buildSide takes -1 to mean that the piece is an extra
    // one.
    int firstFree(std::initializer_list<int> slots) const {
        for (int slot : slots)
            if (!used[slot]) return slot;
        return -1;
    }

    int lowestFreePawnSlot() const {
        for (int slot = FirstPawnSlot; slot < 16; ++slot)
            if (!used[slot]) return slot;
        return -1;
    }
};

// The default stands for 'b': kings and pawns never reach the extras, whose letters are the only
// ones passed here.
constexpr int16_t promotionValue(char kind) {
    switch (kind) {
        case 'q': return QueenValue;
        case 'r': return RookValue;
        case 'n': return KnightValue;
        default: return BishopValue;
    }
}

constexpr uint8_t typeOf(char kind) {
    switch (kind) {
        case 'q': return Queen;
        case 'r': return Rook;
        case 'n': return Knight;
        default: return Bishop;
    }
}

bool fail(std::string& error, const char* why) {
    error = why;
    return false;
}

// Places one side's pieces (already in scan order) into its slots. Refused when they do not
// fit: at most eight pawns, and the extra pieces and the pawns share the eight pawn slots.
bool buildSide(const std::vector<Placed>& pieces, bool white, CastlingRights rights,
               SideBuilder& side, std::string& error) {
    const Square homeRow = white ? 0x70 : 0x00;
    std::vector<Placed> extras;

    // Kings and the corner rooks that keep a right come first.
    for (const Placed& p : pieces) {
        char kind = static_cast<char>(std::tolower(p.letter));
        // With both bits of 0xC0 set no castling is left, so even a king on its home square
        // becomes a CastledKing, and castlingLetters names no right for it.
        if (kind == 'k')
            side.take(0, p.square, (rights & 0xC0) == 0xC0 ? CastledKing : UncastledKing);
        if (kind == 'r' && p.square == homeRow + 7 && !(rights & KingSideBarred))
            side.take(KingSideRookSlot, p.square, KingSideRook);
        // Reserving the slot now keeps a rook met earlier in the scan from taking it: with White
        // rooks on a8 and a1 and the Q right, a1 gets slot 2 here and a8 gets slot 3 in the next
        // loop.
        if (kind == 'r' && p.square == homeRow && !(rights & QueenSideBarred))
            side.take(QueenSideRookSlot, p.square, QueenSideRook);
    }
    for (const Placed& p : pieces) {
        char kind = static_cast<char>(std::tolower(p.letter));
        int slot = -1;
        switch (kind) {
            case 'k':
            case 'p': continue;
            case 'r':
                // The first loop has placed this rook; going on would give it a second slot.
                if ((p.square == homeRow + 7 && !(rights & KingSideBarred)) ||
                    (p.square == homeRow && !(rights & QueenSideBarred)))
                    continue;
                slot = side.firstFree({QueenSideRookSlot, KingSideRookSlot});
                break;
            case 'q': slot = side.firstFree({QueenSlot}); break;
            case 'n': slot = side.firstFree({4, 5}); break;
            case 'b': slot = side.firstFree({6, 7}); break;
        }
        // The piece's regular slots are all used, as for a second queen when slot 1 is taken.
        if (slot < 0)
            extras.push_back(p);
        else
            side.take(slot, p.square, typeOf(kind));
    }
    // Pawns: their own file's slot first, then the lowest free pawn slot.
    std::vector<Placed> homeless;
    for (const Placed& p : pieces) {
        if (std::tolower(p.letter) != 'p') continue;
        int slot = PawnSlotOfFile[p.square & 7];
        // A doubled pawn waits until every pawn has had its chance at its own file's slot. With
        // White pawns on a3, a2 and b2, a3 takes slot 8, b2 takes 10, and a2 then gets 9, the
        // lowest one left.
        if (side.used[slot])
            homeless.push_back(p);
        else
            side.take(slot, p.square, white ? WhitePawn : BlackPawn);
    }
    for (const Placed& p : homeless) {
        const int slot = side.lowestFreePawnSlot();
        if (slot < 0) return fail(error, "a side has more than eight pawns");
        side.take(slot, p.square, white ? WhitePawn : BlackPawn);
    }
    // Extra pieces stand where a promoted pawn would: in a free pawn slot, with its value.
    for (const Placed& p : extras) {
        // Pawns have had first claim by now, so a side with eight pawns and two queens is refused
        // here.
        int slot = side.lowestFreePawnSlot();
        if (slot < 0) return fail(error, "a side has more promoted pieces than free pawn slots");
        char kind = static_cast<char>(std::tolower(p.letter));
        side.take(slot, p.square, typeOf(kind));
        // The slot still holds its initial value, and the piece's value is added on top of it.
        side.entries[slot].value =
            static_cast<int16_t>(side.entries[slot].value + promotionValue(kind));
    }
    return true;
}

bool parseSquare(const std::string& text, Square& square) {
    // The qualifier reaches the outer function that takes a C string. Without it the call would
    // find this overload, which a C string also converts to, and recurse without end.
    return text.size() == 2 && tavlo::parseSquare(text.c_str(), square);
}

bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    // A sign is refused as well, so "-1" is no number; the cast is needed because isdigit is
    // undefined for negative char values.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The rights of a side that the FEN can name: its byte's, where its king and rooks still stand
// as they must for the engine to castle.
std::string castlingLetters(const Position& position, SideCode side, CastlingRights rights) {
    const Square home = side == WhiteToMove ? 0x70 : 0x00;
    // The entry's type decides, not just the piece's letter: a rook that buildSide entered as a
    // plain Rook on a corner square gives no right.
    const auto standsAt = [&position, side](Square square, uint8_t type) {
        const PieceId id = position.board.squares[square];
        return id != 0 && sideOf(id) == side && position.entryOf(id).type == type;
    };
    std::string letters;
    if (!standsAt(home + 4, UncastledKing)) return letters;
    if (!(rights & KingSideBarred) && standsAt(home + 7, KingSideRook)) letters += 'k';
    if (!(rights & QueenSideBarred) && standsAt(home, QueenSideRook)) letters += 'q';
    if (side == WhiteToMove)
        for (char& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return letters;
}

}  // namespace

std::string Engine::positionFen() const {
    const Position& position = records_.position;
    std::string fen;
    for (unsigned row = 0; row < 8; ++row) {
        // Counts the empty squares since the last piece; the count is written before the next
        // piece and at the row's end, so a lone white pawn on the e-file gives "4P3".
        int empty = 0;
        for (unsigned file = 0; file < 8; ++file) {
            const PieceId id = position.board.squares[squareAt(row, file)];
            if (id == 0) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = pieceLetter(position.entryOf(id).type);
            fen += colourOf(id) == 0 ? static_cast<char>(std::toupper(letter)) : letter;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (row < 7) fen += '/';
    }
    const bool whiteToMove = position.gameSideToMove == WhiteToMove;
    fen += whiteToMove ? " w " : " b ";
    // The side to move's byte comes first in the record, so White's is at index 0 or 1 depending
    // on the turn. Writing White's letters first gives the order KQkq.
    const std::string castling =
        castlingLetters(position, WhiteToMove, position.gameCastlingRights[whiteToMove ? 0 : 1]) +
        castlingLetters(position, BlackToMove, position.gameCastlingRights[whiteToMove ? 1 : 0]);
    fen += castling.empty() ? "-" : castling;
    const uint8_t ep = position.epSquare;
    fen += ' ';
    // Both marks for "none" must give "-"; 0 would otherwise be written as a8, where no en-passant
    // square can be.
    fen += ep != 0 && isOnBoard(ep) ? squareName(ep).chars : "-";
    // Position holds no move counters, so the last two fields are fixed.
    return fen + " 0 1";
}

bool Engine::setUpFromFen(const std::string& text, std::string& error) {
    Position& position = records_.position;
    std::istringstream in(text == "startpos" ? std::string(StartPosition) : text);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() != 4 && fields.size() != 6)
        return fail(error, "a FEN has four or six fields");
    // The counters are only checked; their values are not kept.
    if (fields.size() == 6 && (!isNumber(fields[4]) || !isNumber(fields[5])))
        return fail(error, "the move counters must be numbers");

    // Field 1: placement, scanned from a8 to h1.
    std::vector<Placed> white, black;
    int row = 0, file = 0;
    for (char c : fields[0]) {
        if (c == '/') {
            // A slash is accepted only after a full row, and an eighth slash would start a ninth
            // row.
            if (file != 8 || ++row > 7) return fail(error, "malformed piece placement");
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return fail(error, "malformed piece placement");
        } else if (std::strchr("KQRBNPkqrbnp", c)) {
            // Catches a piece after a full row, before squareAt is given a file of 8.
            if (file > 7) return fail(error, "malformed piece placement");
            if ((c == 'P' || c == 'p') && (row == 0 || row == 7))
                return fail(error, "a pawn stands on the first or last rank");
            (std::isupper(static_cast<unsigned char>(c)) ? white : black)
                .push_back({c, squareAt(row, file)});
            ++file;
        } else {
            return fail(error, "malformed piece placement");
        }
    }
    // Refuses text that stops early, and also a trailing slash, which would have set file back to
    // 0.
    if (row != 7 || file != 8) return fail(error, "malformed piece placement");
    for (const auto* side : {&white, &black}) {
        int kings = 0;
        for (const Placed& p : *side) kings += std::tolower(p.letter) == 'k';
        // A side has a single king slot, so a second king could not be placed.
        if (kings != 1) return fail(error, "each side needs exactly one king");
        if (side->size() > 16) return fail(error, "a side has more than 16 pieces");
    }

    // Field 2: side to move.
    if (fields[1] != "w" && fields[1] != "b") return fail(error, "the side to move is w or b");
    const bool whiteToMove = fields[1] == "w";

    // Field 3: castling rights, kept only where king and rook stand at home.
    const std::string& castling = fields[2];
    // Letters may come in any order and may repeat, but "-" must stand alone.
    if (castling.empty() ||
        (castling != "-" && castling.find_first_not_of("KQkq") != std::string::npos))
        return fail(error, "malformed castling field");
    auto stands = [](const std::vector<Placed>& side, char letter, Square square) {
        for (const Placed& p : side)
            if (p.letter == letter && p.square == square) return true;
        return false;
    };
    auto rightsOf = [&](const std::vector<Placed>& side, bool isWhite) {
        const Square home = isWhite ? 0x70 : 0x00;
        const char king = isWhite ? 'K' : 'k', rook = isWhite ? 'R' : 'r';
        // Both sides start barred, and a bar is lifted only when letter, king and rook agree; a
        // letter without them is dropped, not refused. "KQ" with White's king on e1 and a rook on
        // h1 but none on a1 lifts only KingSideBarred.
        CastlingRights rights = KingSideBarred | QueenSideBarred;
        bool kingHome = stands(side, king, home + 4);
        if (castling.find(isWhite ? 'K' : 'k') != std::string::npos && kingHome &&
            stands(side, rook, home + 7))
            rights &= ~KingSideBarred;
        if (castling.find(isWhite ? 'Q' : 'q') != std::string::npos && kingHome &&
            stands(side, rook, home))
            rights &= ~QueenSideBarred;
        return static_cast<CastlingRights>(rights);
    };
    const CastlingRights whiteRights = rightsOf(white, true);
    const CastlingRights blackRights = rightsOf(black, false);

    // Field 4: en-passant square, which must sit behind a pawn that has just made a double step.
    Square ep = NoEpSquare;
    if (fields[3] != "-") {
        if (!parseSquare(fields[3], ep)) return fail(error, "malformed en-passant square");
        const bool expectedRow = whiteToMove ? (ep >> 4) == 2 : (ep >> 4) == 5;
        // Flipping 0x10 moves one row towards the pawn: for White to move, e6 (0x24) gives Black's
        // pawn on e5 (0x34); for Black to move, e3 (0x54) gives e4 (0x44).
        const Square pawnSquare = ep ^ 0x10;
        const bool pawnThere =
            stands(whiteToMove ? black : white, whiteToMove ? 'p' : 'P', pawnSquare);
        if (!expectedRow || !pawnThere)
            return fail(error, "the en-passant square has no pawn beside it");
    }

    SideBuilder whiteSide(true), blackSide(false);
    // Slots are filled in local builders, so a refusal up to this point needs no restoring.
    if (!buildSide(white, true, whiteRights, whiteSide, error)) return false;
    if (!buildSide(black, false, blackRights, blackSide, error)) return false;

    // Commit, then check that the side not to move is not in check.
    Position saved = position;
    std::memset(position.board.squares, 0, sizeof position.board.squares);
    for (int slot = 0; slot < 16; ++slot) {
        position.pieceList.entries[slot] = whiteSide.entries[slot];
        position.pieceList.entries[16 + slot] = blackSide.entries[slot];
    }
    for (int slot = 0; slot < 32; ++slot) {
        const PieceEntry& e = position.pieceList.entries[slot];
        // Slots without a piece still have the captured mark; using their square as an index would
        // put absent pieces on the board.
        if (!(e.square & CapturedMark)) position.board.squares[e.square] = idOfSlot(slot);
    }
    if (ep != NoEpSquare && position.board.squares[ep] != 0) {
        position = saved;
        return fail(error, "the en-passant square is occupied");
    }
    // 0x80 is the id of White's king and 0xC0 that of Black's; this picks the side that has just
    // moved.
    const PieceId waitingKing = whiteToMove ? 0xC0 : 0x80;
    // Adjacent kings are refused with the same message, whichever side is to move.
    if (areNeighbours(position.entryOf(0x80).square, position.entryOf(0xC0).square) ||
        isAttacked(position, position.entryOf(waitingKing).square, waitingKing)) {
        position = saved;
        return fail(error, "the side not to move is in check");
    }
    position.mobilityWeights = InitialMobilityWeights;
    position.gameSideToMove = whiteToMove ? WhiteToMove : BlackToMove;
    position.sideToMove = position.gameSideToMove;  // a CheckTest before any search asks about it
    position.gameCastlingRights[0] = whiteToMove ? whiteRights : blackRights;
    position.gameCastlingRights[1] = whiteToMove ? blackRights : whiteRights;
    position.epSquare = ep;
    records_.search.drawScore = 0;
    positionPlaced(true);
    return true;
}

}  // namespace tavlo
