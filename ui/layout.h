// Where everything stands on the 640 x 480 screen: the board, the buttons, the boxes of the
// panel and the texts in them. A box is a text-box strip of the given count of middle pieces,
// with its text drawn at the same point.
#pragma once

#include <cstdint>

namespace tavlo {

// The board: the top-left square's corner and the squares' size.
constexpr uint16_t BoardLeft = 16;
constexpr uint16_t BoardTop = 48;
constexpr uint16_t SquareSize = 48;
constexpr uint16_t BoardRight = BoardLeft + 8 * SquareSize;  // just past the board
constexpr uint16_t BoardBottom = BoardTop + 8 * SquareSize;

// The frame: the side bar down the left edge and the logo above the panel.
constexpr uint16_t SideBarX = 8;
constexpr uint16_t SideBarY = 8;
constexpr uint16_t SideBarPieces = 58;
constexpr uint16_t LogoX = 424;
constexpr uint16_t LogoY = 48;

// The row of buttons along the top and each button's place in it.
constexpr uint16_t ButtonsY = 16;
constexpr uint16_t MuoviX = 16;
constexpr uint16_t GiocaX = 88;
constexpr uint16_t LevelDownX = 160;
constexpr uint16_t LevelUpX = 208;
constexpr uint16_t EsciX = 232;
constexpr uint16_t RipartiX = 304;
constexpr uint16_t FlipX = 376;
constexpr uint16_t TakeBackX = 448;
constexpr uint16_t ReplayX = 520;

// The level, between the level buttons.
constexpr uint16_t LevelX = 189;
constexpr uint16_t LevelY = 21;
constexpr uint16_t LevelBoxPieces = 2;

// The panel, top to bottom.
constexpr uint16_t MoveLineX = 412;  // the current move pair
constexpr uint16_t MoveLineY = 288;
constexpr uint16_t MoveLineBoxPieces = 25;
constexpr uint16_t MessageX = 412;  // "Matto in 2", "Stallo !"
constexpr uint16_t MessageY = 312;
constexpr uint16_t MessageBoxPieces = 20;
constexpr uint16_t GeneratedX = 412;  // the search's generated Moves
constexpr uint16_t GeneratedY = 336;
constexpr uint16_t GeneratedBoxPieces = 20;
constexpr uint16_t TriedX = 508;  // and those it tried
constexpr uint16_t TriedY = 336;
constexpr uint16_t TriedBoxPieces = 10;
// The generated box runs on under the tried box, whose first piece starts 5 pixels before it.
constexpr uint16_t GeneratedTextWidth = TriedX - 5 - GeneratedX;
constexpr uint16_t VersionX = 412;  // the version box, under the move's value
constexpr uint16_t VersionY = 360;
constexpr uint16_t VersionBoxPieces = 20;
constexpr uint16_t ValueX = 462;  // the last move's value
constexpr uint16_t ValueY = 360;
constexpr uint16_t ValueBoxPieces = 10;
constexpr uint16_t SpinnerX = 552;  // the thinking indicator; no box
constexpr uint16_t SpinnerY = 360;
constexpr uint16_t ClockX = 412;
constexpr uint16_t ClockY = 384;
constexpr uint16_t ClockBoxPieces = 10;

}  // namespace tavlo
