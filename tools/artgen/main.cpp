// tavlo-artgen: makes the game's 160 BMP files from the readable sources in assets/src, and
// the program's icons.
//
//   tavlo-artgen SOURCE_DIR OUTPUT_DIR|- [--sheet FILE.png] [--screen FILE.png]
//                [--icons DIR] [--web-icons DIR] [--window-icon FILE]
//
// "-" writes no BMP files. The output is the same, byte for byte, on every run; the committed
// assets are its output.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/artgen/art.h"
#include "tools/artgen/bmp_writer.h"
#include "tools/artgen/program_icon.h"
#ifdef TAVLO_ARTGEN_PNG
#include "tools/artgen/preview.h"
#endif

int main(int argc, char** argv) {
    using namespace tavlo::artgen;
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: tavlo-artgen SOURCE_DIR OUTPUT_DIR|- [--sheet FILE.png] [--screen FILE.png]\n"
            "                    [--icons DIR] [--web-icons DIR] [--window-icon FILE]\n");
        return 2;
    }
    std::string sheet, screen, icons, webIcons, windowIcon;
    // Options come as name and value pairs after the two directories; a repeated option keeps its
    // last value.
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--sheet")
            sheet = argv[i + 1];
        else if (option == "--screen")
            screen = argv[i + 1];
        else if (option == "--icons")
            icons = argv[i + 1];
        else if (option == "--web-icons")
            webIcons = argv[i + 1];
        else if (option == "--window-icon")
            windowIcon = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    try {
        // Everything is rendered before the first write, so an exception from reading or rendering
        // leaves no partial set of BMP files.
        Pictures pictures = render(readArt(argv[1]));
        const std::string out = argv[2];
        if (out != "-") {
            // Each picture is looked up by its source name but saved under its file name, so the
            // two may differ.
            for (const tavlo::NamedImage& image : tavlo::ImageLoadOrder)
                writeFile(out + "/" + image.fileName,
                          encodeBmp4(pictures.images.at(std::string(sourceName(image)))));
            // Codes start at 1 and the bound is inclusive, so glyphs must be indexable up to
            // GlyphCount itself; element 0 is not written.
            for (uint16_t code = 1; code <= tavlo::GlyphCount; ++code)
                writeFile(out + "/" + tavlo::glyphFileName(code).text,
                          encodeGlyphBmp(pictures.glyphs[code]));
        }
        // The icons come from the same rendered pictures and do not depend on the "-" choice, so
        // they can be made without any BMP files.
        if (!icons.empty()) writeThemeIcons(pictures.programIcon, icons);
        if (!webIcons.empty()) writeWebAppIcons(pictures.programIcon, webIcons);
        if (!windowIcon.empty()) writeWindowIcon(pictures.programIcon, windowIcon);
        // Previews come last: a build without PNG support has already written the BMP files and
        // icons asked for by the time it returns 2.
        if (!sheet.empty() || !screen.empty()) {
#ifdef TAVLO_ARTGEN_PNG
            if (!sheet.empty()) writeContactSheet(pictures, sheet);
            if (!screen.empty()) writeScreenMockup(pictures, screen);
#else
            std::fprintf(stderr, "this tavlo-artgen was built without libpng: no previews\n");
            return 2;
#endif
        }
    } catch (const std::exception& e) {
        // Status 1 means the work itself failed, 2 that the command line cannot be served. Files
        // written before the exception stay in place.
        std::fprintf(stderr, "tavlo-artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
