// Shapes of the readable sources and their rasterising.
//
// A shape is a list of terms, each added to or cut from what the terms before it cover:
//
//   ellipse CX CY RX RY        circle CX CY R        rect X0 Y0 X1 Y1
//   round X0 Y0 X1 Y1 R        a rectangle with corners rounded to the radius R
//   poly X Y X Y ...           line X0 Y0 X1 Y1 WIDTH (round ends)
//   lathe CX Y HW Y HW ...     a turned profile: half-widths HW at heights Y, top to bottom,
//                              mirrored about the column CX
//   path M X Y L X Y Q CX CY X Y C C1X C1Y C2X C2Y X Y Z   straight and curved outlines
//
// A term is preceded by "add" (the default) or "cut", and a poly or path by "mirror CX" to
// append its reflection about the column CX (the outline of one side of a symmetric piece,
// drawn from the axis back to the axis). Coordinates are in pixels: pixel (i, j) is the square
// from (i, j) to (i + 1, j + 1). A pixel belongs to a shape when at least half of its 4 x 4
// samples do.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/canvas.h"

namespace tavlo::artgen {

// Placement of a shape on the canvas: canvas point = offset + scale * source point.
struct Placement {
    double dx = 0;
    double dy = 0;
    double scale = 1;
};

// Rasterises the shape written in `tokens` onto a mask of the given size. Throws
// std::runtime_error naming the problem when the shape cannot be read.
Mask rasterise(const std::vector<std::string>& tokens, int width, int height,
               Placement placement = {});

}  // namespace tavlo::artgen
