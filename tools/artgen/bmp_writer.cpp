/*
 * Builds BMP files as byte vectors in memory and saves them to disk. Both encoders append in the
 * same order, through the small put helpers: headers, colour table, then pixel rows from the
 * bottom up. Nothing is patched afterwards, so sizes and offsets must be known before the first
 * byte goes out. Unusable input and failed writes are reported as std::runtime_error.
 */
#include "tools/artgen/bmp_writer.h"

#include <cstdio>
#include <stdexcept>

#include "ui/image_files.h"

namespace tavlo::artgen {

namespace {

// Low byte first, as BMP requires, whatever the host's byte order; bits above the lowest 16 are
// dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// File header and information header for an uncompressed bottom-up image.
void putHeaders(std::vector<uint8_t>& out, int width, int height, int bits, int colours,
                uint32_t dataSize) {
    // Pixels start after both headers and a colour table of four bytes an entry: 118 for 16
    // colours, 62 for 2.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(colours);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + dataSize);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    // A positive height is what marks the rows as bottom-up.
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);  // no compression
    put32(out, dataSize);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, static_cast<uint32_t>(colours));
    put32(out, 0);
}

void putColour(std::vector<uint8_t>& out, const platform::Rgb& c) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
}

}  // namespace

uint8_t bmpIndexOf(uint8_t screenColour) {
    for (uint8_t i = 0; i < 16; ++i)
        if (BmpColourMap[i] == screenColour) return i;
    throw std::runtime_error("not a screen colour");
}

std::vector<uint8_t> encodeBmp4(const Canvas& canvas) {
    if (canvas.width % 8 != 0 || canvas.height <= 0)
        throw std::runtime_error("4-bit images are a multiple of 8 wide");
    // Two pixels share a byte. A width that is a multiple of 8 makes this a multiple of four, so
    // rows need no padding: 24 pixels give 12 bytes.
    const uint32_t rowBytes = static_cast<uint32_t>(canvas.width) / 2;
    std::vector<uint8_t> out;
    putHeaders(out, canvas.width, canvas.height, 4, 16,
               rowBytes * static_cast<uint32_t>(canvas.height));
    for (uint8_t i = 0; i < 16; ++i) putColour(out, platform::VgaPalette[BmpColourMap[i]]);
    // The left pixel of each pair takes the high four bits: indexes 3 and 10 give 0x3A.
    for (int y = canvas.height - 1; y >= 0; --y)
        for (int x = 0; x < canvas.width; x += 2)
            out.push_back(static_cast<uint8_t>(bmpIndexOf(canvas.at(x, y)) << 4 |
                                               bmpIndexOf(canvas.at(x + 1, y))));
    return out;
}

std::vector<uint8_t> encodeGlyphBmp(const Mask& glyph) {
    if (glyph.width != 16) throw std::runtime_error("glyphs are 16 pixels wide");
    std::vector<uint8_t> out;
    putHeaders(out, 16, glyph.height, 1, 2, 4 * static_cast<uint32_t>(glyph.height));
    putColour(out, platform::VgaPalette[LightGrey]);  // clear bits: the paper the text is drawn on
    putColour(out, platform::VgaPalette[Black]);      // set bits: ink
    for (int y = glyph.height - 1; y >= 0; --y) {
        for (int byte = 0; byte < 2; ++byte) {
            uint8_t bits = 0;
            // The leftmost pixel is the top bit; the shift binds before the OR, so b = 2 sets
            // 0x20.
            for (int b = 0; b < 8; ++b)
                if (glyph.at(byte * 8 + b, y)) bits = static_cast<uint8_t>(bits | 0x80 >> b);
            out.push_back(bits);
        }
        out.push_back(0);  // rows are padded to four bytes
        out.push_back(0);
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the test so that the file is closed even after a short write; it also
    // reports errors in data still buffered.
    if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace tavlo::artgen
