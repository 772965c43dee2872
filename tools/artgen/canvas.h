// The pictures artgen works on: rectangles of screen colours (0 to 15), with screen colour 4
// standing for "transparent" as it does when the game draws them.
#pragma once

#include <cstdint>
#include <vector>

namespace tavlo::artgen {

constexpr uint8_t Key = 4;  // the game's key colour: where a picture lets the screen show through

// Screen colour names, for the few places where code picks a colour itself.
enum ScreenColour : uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row from the top, screen colours

    Canvas() = default;
    Canvas(int w, int h, uint8_t colour = Key)
        : width(w), height(h), pixels(static_cast<size_t>(w * h), colour) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    void set(int x, int y, uint8_t colour) {
        if (inside(x, y)) pixels[static_cast<size_t>(y * width + x)] = colour;
    }
};

// A yes/no picture of the same kind: which pixels a shape covers.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w * h), 0) {}
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               bits[static_cast<size_t>(y * width + x)] != 0;
    }
    void set(int x, int y, bool on) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[static_cast<size_t>(y * width + x)] = on ? 1 : 0;
    }
};

}  // namespace tavlo::artgen
