// The BMP files the game loads and how their colours read: shared by the image loader and by
// tools/artgen, which makes the files. Only the standard library is needed here.
#pragma once

#include <cstdint>

namespace tavlo {

// A 4-bit BMP's colour index -> screen colour. The BMP's own palette is never read.
inline constexpr uint8_t BmpColourMap[16] = {0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};

// The 33 named images in the order they are loaded, which fixes where their pixels lie.
struct NamedImage {
    uint16_t slot;
    const char* fileName;
};
constexpr unsigned NamedImageCount = 33;
inline constexpr NamedImage ImageLoadOrder[NamedImageCount] = {
    {0, "p_su.bmp"},      {1, "p_giu.bmp"},    {4, "p_spiu.bmp"},    {5, "p_gpiu.bmp"},
    {6, "p_smeno.bmp"},   {7, "p_gmeno.bmp"},  {8, "p_sinv.bmp"},    {9, "p_ginv.bmp"},
    {10, "p_sann.bmp"},   {11, "p_gann.bmp"},  {12, "p_srip.bmp"},   {13, "p_grip.bmp"},
    {15, "v_txti.bmp"},   {16, "v_txtc.bmp"},  {17, "v_txtf.bmp"},   {18, "v_logoi.bmp"},
    {19, "v_logoc.bmp"},  {20, "v_logof.bmp"}, {21, "v_logo.bmp"},   {22, "bianca.bmp"},
    {24, "bre.bmp"},      {25, "btorre.bmp"},  {26, "bregina.bmp"},  {28, "balfiere.bmp"},
    {27, "bcavallo.bmp"}, {29, "bpedone.bmp"}, {23, "nera.bmp"},     {30, "nre.bmp"},
    {31, "ntorre.bmp"},   {32, "nregina.bmp"}, {34, "nalfiere.bmp"}, {33, "ncavallo.bmp"},
    {35, "npedone.bmp"},
};

// The font: one 1-bit image per character code 1 to GlyphCount.
constexpr uint16_t GlyphCount = 127;

// A glyph's file name: "txt", the character code in three digits, ".bmp" ("txt065.bmp" for 'A').
struct GlyphFileName {
    char text[11];
};
constexpr GlyphFileName glyphFileName(uint16_t code) {
    GlyphFileName name{"txt000.bmp"};
    name.text[3] = static_cast<char>('0' + code / 100);
    name.text[4] = static_cast<char>('0' + code / 10 % 10);
    name.text[5] = static_cast<char>('0' + code % 10);
    return name;
}

}  // namespace tavlo
