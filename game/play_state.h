// The play state of one game: the play mode, the user's chosen piece, the move and file
// numbers, and the Move the play loop is playing. Part of the game record; reset at every game
// start.
#pragma once

#include <cstdint>

#include "engine/move.h"

namespace tavlo {

// playFlags bits.
constexpr uint8_t TurnParity = 0x01;  // toggled at every turn that is not an automatic engine move
constexpr uint8_t EngineHold = 0x02;  // keeps the byte from becoming 0: the engine does not reply
constexpr uint8_t AutoPlay = 0x04;    // the engine moves at every turn while no key is waiting

// Automatic play stops once this many games have been saved.
constexpr uint16_t AutoPlayFileLimit = 300;

// The steps of the play loop, and the two ends of a game.
enum class PlayStep : uint8_t {
    Start,
    NextTurn,
    Turn,
    Input,
    Poll,
    EngineMove,
    Judge,
    Play,
    Record,
    GameEnd,
    Quit,     // the game ends, the run too
    Restart,  // the game ends, a new one follows
};

struct PlayState {
    uint8_t playFlags;
    PieceId selectedPiece;  // chosen by the user's first click, 0 when none
    uint16_t moveNumber;    // shown in the move line
    uint16_t fileNumber;    // number of the last saved-game file saved or loaded
    bool fileJustSaved;     // that file was saved, not loaded: the next load reads it
    bool movePlayed;        // a Move was just played: the next turn tells whether it ended the game
    bool mateAnnounced;     // "Matto !!!!" was shown for the Move being played
    Move playMove;          // the Move that Play and Record work on (a copy)
};

void resetPlayState();

}  // namespace tavlo
