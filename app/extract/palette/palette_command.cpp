/*
 * Adds the palette subcommand to the command line and runs it. Parsing fills the options, and the
 * subcommand's callback then settles the output name and the format, so runPalette can rely on
 * both. runPalette reads the palette, warns when the file ends inside it, encodes it and writes
 * one output file.
 */
#include "app/extract/palette/palette_command.h"

#include "app/extract/cli/command_notes.h"
#include "app/extract/cli/option_values.h"
#include "app/extract/cli/program_message.h"
#include "app/extract/cli/usage_error.h"
#include "app/extract/output/output_file.h"
#include "archive/archive_reader.h"
#include "archive/file_name.h"
#include "archive/file_stream.h"
#include "archive/joined_words.h"
#include "archive/rendered_picture.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace vork {
namespace {

// The word given to --format as typed, empty when the option is absent; settleOutput turns it into
// options.format.
struct PaletteFlags {
    std::string format;
};

// Settles the file and its format once the options are parsed; formats
// are the words --format takes, "act, gpl or pal".
void settleOutput(PaletteOptions& options, const PaletteFlags& flags, const std::string& formats) {
    // The default name must be set first, as the format may be taken from it: chara.chr gives
    // chara.gpl, and from that the GIMP format.
    if (options.output.empty()) options.output = removeExtension(options.archive) + ".gpl";
    // Checked before the extension is looked at, so that standard output gets a message of its own
    // and not the one about a file name.
    if (flags.format.empty() && namesStandardOutput(options.output)) {
        throw UsageError("standard output needs --format " + formats);
    }
    const auto format = flags.format.empty() ? paletteFormatOfPath(options.output)
                                             : parsePaletteFormat(flags.format);
    if (!format) {
        throw UsageError(quotedFileName(options.output) +
                         " names no palette format: give --format " + formats);
    }
    options.format = *format;
}

// Bytes of the palette region that lie inside the file, 0 to 1024.
std::uint64_t paletteBytesInFile(const ByteSource& archive, std::uint32_t tileCount) {
    const std::uint64_t start = paletteOffset(tileCount);
    // The sizes are unsigned, so the difference is taken only when the file reaches past start;
    // otherwise it would wrap to a huge number. With start at 5000, a file of 5300 bytes gives 300
    // and one of 5000 gives 0.
    return archive.size() > start ? std::min(archive.size() - start, chr::kPaletteSize) : 0;
}

std::string cutPaletteWarning(const std::string& archive, std::uint64_t bytes) {
    return programWarning("the palette of " + quotedFileName(archive) +
                          " is cut short by the end of the file after " + std::to_string(bytes) +
                          " of " + std::to_string(chr::kPaletteSize) +
                          " bytes; the rest is written as zeros");
}

}  // namespace

CLI::App* addPaletteCommand(CLI::App& app, PaletteCommand& command) {
    CLI::App* palette =
        app.add_subcommand("palette", "The archive's 256 colours as an ACT, GIMP or JASC-PAL file");
    PaletteOptions& options = command.options;
    // The parser writes into this after the function has returned, so it lives on the heap, and
    // the callback's copy of the pointer keeps it alive. command is held by reference and must
    // itself outlive the parsing.
    auto flags = std::make_shared<PaletteFlags>();
    addArchiveArgument(*palette, options.archive);
    palette
        ->add_option("-o,--output", options.output,
                     "The palette file, - for standard output (default: the archive's name with "
                     ".gpl)")
        ->type_name("FILE");
    const std::vector<std::string> formats{"act", "gpl", "pal"};
    limitToWords(palette
                     ->add_option("--format", flags->format,
                                  joinedWords(formats) + " (default: from FILE's extension)")
                     ->type_name("FORMAT"),
                 formats);
    addBackgroundOption(*palette, options.background, "Colour RRGGBB for palette entry 0");
    palette->footer(
        formatCommandNotes({{{0, "done, also for a palette cut short by the end of the file"},
                             {1, "a file cannot be opened or written"},
                             usageErrorNote()},
                            {"vork74-extract palette chara.chr -o chara.act --background FF00FF",
                             "vork74-extract palette chara.chr -o - --format gpl"}}));
    palette->callback(
        [&options, flags, formats] { settleOutput(options, *flags, joinedWords(formats)); });
    return palette;
}

int runPalette(const PaletteOptions& options, std::ostream& err) {
    return runWritingOneFile(options.output, options.archive, err, [&](const FileStream& archive) {
        const ColorTable palette = readShownPalette(archive, options.background);
        // An archive whose tile count cannot be read is measured as if it had no tiles.
        const std::uint64_t present =
            paletteBytesInFile(archive, readTileCount(archive).value_or(0));
        // Only a warning: the file is still written and the result stays 0.
        if (present < chr::kPaletteSize) err << cutPaletteWarning(options.archive, present) << '\n';
        // Only the GIMP format uses this name: sprites/chara.chr gives chara.
        const std::string name = std::filesystem::path(removeExtension(options.archive)).filename();
        writeOutputFile(options.output, encodePalette(palette, options.format, name));
        return 0;
    });
}

}  // namespace vork
