/*
 * Carries out a pack command from the output checks to the exit code. runPack checks the output,
 * hands the work to Packer and reports only once that has succeeded. Packer plans the archive and
 * settles its palette before it opens an output, then feeds the pictures and the moved records
 * through buildInOrder and commits the file last. Failures travel as exceptions to the single
 * handler in runPack. A stop signal instead makes the steps return false, so the two end with
 * different exit codes.
 */
#include "app/extract/pack/pack_run.h"

#include "app/extract/cli/program_message.h"
#include "app/extract/output/atomic_file.h"
#include "app/extract/output/output_file.h"
#include "app/extract/pack/archive_file_sink.h"
#include "app/extract/pack/ordered_build.h"
#include "app/extract/pack/pack_reads.h"
#include "app/extract/pack/pack_report.h"
#include "app/extract/pack/picture_file.h"
#include "archive/file_name.h"
#include "archive/file_stream.h"
#include "archive/shown_text.h"
#include "codecs/palette_files/palette_file.h"
#include "codecs/picture_formats.h"
#include "packing/archive_packer.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <stdexcept>

#include <sys/stat.h>

namespace vork {
namespace {

using Clock = std::chrono::steady_clock;

// Palette files are a few kilobytes.
constexpr std::uint64_t kLargestPaletteFile = 1 << 20;

// Being marked as never returning lets functions such as paletteOfArchive end in a catch block
// without a return value.
[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

// lstat looks at the link itself, so a symbolic link with a missing target still counts as
// existing. When lstat fails for any reason, the path is taken as absent.
bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Applies to a dry run too. The first two checks do not look at --force, so that option lifts only
// the last one.
void checkOutput(const PackOptions& options) {
    if (namesStandardOutput(options.output)) return;
    refuseOutputAmongInputs(options.output, filesPackReads(options));
    refuseUnreplaceableOutput(options.output);
    if (!options.force && pathExists(options.output)) {
        refuse(quotedFileName(options.output) + " exists; --force replaces it");
    }
}

ColorTable paletteOfArchive(const std::string& path) {
    const FileStream file = FileStream::openRead(path);
    try {
        // Only the palette is kept, and the file is closed on return. A short archive is caught
        // here because the error itself does not name the path.
        return readBaseArchive(file).palette;
    } catch (const ShortArchive& error) {
        refuse(shortArchiveText(error, path));
    }
}

ColorTable readPaletteFile(const std::string& path) {
    if (lowerCaseExtension(path) == ".chr") return paletteOfArchive(path);
    const FileStream file = FileStream::openRead(path);
    // Checked before the buffer is allocated, so a huge file given by mistake is not loaded.
    // Exactly 1048576 bytes still pass.
    if (file.size() > kLargestPaletteFile)
        refuse(quotedFileName(path) + " is too large for a palette");
    std::vector<std::uint8_t> bytes(file.size());
    file.readAt(0, bytes);
    try {
        return decodePalette(bytes);
    } catch (const UnreadablePalette& error) {
        refuse(quotedFileName(path) + " " + error.what());
    }
}

// Pack packs nothing once a picture is refused: the first, in number order,
// is its error.
void refuseAnyRefused(const PackResult& result, const PackOptions& options) {
    // Called after each planning step that can mark pictures as refused: once when the packer is
    // built and again when the palette is chosen.
    if (const PackedNumber* refused = result.firstRefused()) {
        refuse(refusalText(*refused, options.base));
    }
}

// The pictures read and cut on several threads, taken into the archive in
// order; false when stopped.
class Packer {
public:
    Packer(const PackOptions& options, const std::atomic<int>& stopSignal)
        : options_(options), stopSignal_(stopSignal) {}

    // Returns false when stopped and fills result only on success. Number problems are reported
    // before the palette file is even opened.
    bool run(PackResult& result) {
        // Declared before the packer, which receives a pointer to it, so it is destroyed after the
        // packer. It stays empty for a new archive, and the packer then gets a null pointer.
        std::optional<FileStream> baseFile;
        if (!options_.base.empty()) baseFile.emplace(FileStream::openRead(options_.base));
        const PictureFiles files(options_.pictures);
        std::optional<ArchivePacker> packer;
        try {
            packer.emplace(baseFile ? &*baseFile : nullptr, options_.pictures, files,
                           PackSettings{readPictureOfAnyFormat, options_.remap, options_.append});
        } catch (const ShortArchive& error) {
            refuse(shortArchiveText(error, options_.base));
        }
        refuseAnyRefused(packer->result(), options_);
        // Left empty without --palette, which leaves the choice to the packer.
        std::optional<ColorTable> palette;
        if (!options_.palette.empty()) palette = readPaletteFile(options_.palette);
        packer->choosePalette(palette);
        refuseAnyRefused(packer->result(), options_);
        try {
            if (!pack(*packer)) return false;
        } catch (const ShrunkArchive&) {
            refuse(quotedFileName(options_.base) + " changed while it was read");
        }
        result = packer->result();
        return true;
    }

private:
    bool stopped() const { return stopSignal_ != 0; }

    // The order is fixed: begin, all pictures, the records to move, finish, commit. buildInOrder
    // returns normally when stopped, so the flag is tested after each step; without that, a
    // partial archive would be finished and committed.
    bool pack(ArchivePacker& packer) {
        const StopRequest stop = [this] { return stopped(); };
        // A dry run goes through the same packing steps with this sink in place of a file, so no
        // output is opened.
        CountingSink dryRunSink;
        std::optional<SeekableOutputFile> file;
        std::optional<ArchiveFileSink> fileSink;
        if (!options_.dryRun) {
            file.emplace(options_.output);
            fileSink.emplace(*file);
        }
        packer.begin(options_.dryRun ? static_cast<ByteSink&>(dryRunSink) : *fileSink, stop);
        if (stopped()) return false;
        // prepare runs on several threads at once, even while another thread is in take; take
        // itself runs for one picture at a time, in order.
        buildInOrder<PreparedPicture>(
            packer.pictureCount(), options_.jobs, [&](std::size_t i) { return packer.prepare(i); },
            [&](std::size_t i, PreparedPicture& prepared) {
                packer.take(i, prepared);
                // Some refusals show only once a picture has been prepared. Throwing from here
                // makes buildInOrder stop and throw the message again, so the commit below is not
                // reached.
                if (prepared.outcome == PackOutcome::Refused) {
                    refuse(refusalText(packer.result().numbers[i], options_.base));
                }
            },
            stopSignal_);
        if (stopped()) return false;
        // Asked only after every picture has been taken. The second pass works on positions in
        // this list, and moving[i] turns each back into a record number.
        const std::vector<std::uint32_t> moving = packer.recordsToMove();
        buildInOrder<std::vector<TileData>>(
            moving.size(), options_.jobs,
            [&](std::size_t i) { return packer.tilesOfRecord(moving[i]); },
            [&](std::size_t i, std::vector<TileData>& tiles) {
                packer.takeMovedRecord(moving[i], tiles);
            },
            stopSignal_);
        if (stopped()) return false;
        packer.finish(stop);
        if (stopped()) return false;
        // Every early return and every exception skips this commit.
        if (fileSink) {
            fileSink->finish();
            file->commit(options_.force);
        }
        return true;
    }

    const PackOptions& options_;
    const std::atomic<int>& stopSignal_;
};

}  // namespace

int runPack(const PackOptions& options, std::ostream& out, std::ostream& err,
            const std::atomic<int>& stopSignal) {
    // The steady clock measures the time taken, unaffected by changes to the system clock. The
    // wall-clock start is for the clean-up of temporaries below.
    const Clock::time_point start = Clock::now();
    const auto startedAt = std::chrono::system_clock::now();
    try {
        checkOutput(options);
        // Comes after checkOutput, so a refused output removes nothing. A dry run must leave the
        // disk as it is, and standard output has no temporaries.
        if (!options.dryRun && !namesStandardOutput(options.output)) {
            removeAbandonedTemporariesOf(options.output, startedAt);
        }
        PackResult result;
        if (!Packer(options, stopSignal).run(result)) {
            err << programMessage("interrupted; " + quotedFileName(options.output) + " not written")
                << '\n';
            // The shell's convention for a program ended by a signal: SIGINT, number 2, gives 130.
            return 128 + stopSignal;
        }
        // These warnings go to the error stream even with --quiet or --json, which keeps them out
        // of a JSON report on standard output.
        for (const PackedNumber& packed : result.numbers) {
            if (packed.behindCountedRun) {
                err << hiddenLandingText(packed, result.countedRun, options.output) << '\n';
            }
        }
        // Standard output that took the archive takes nothing else.
        std::ostream& report = namesStandardOutput(options.output) && !options.dryRun ? err : out;
        if (options.json) {
            printPackJson(report, result, options.output, !options.dryRun);
            return 0;
        }
        // --quiet drops only the summary line; the changes a dry run was asked for are still
        // listed.
        if (options.dryRun) printPackChanges(out, result);
        if (!options.quiet) {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            report << packSummary(result, options.output, options.dryRun, seconds) << '\n';
        }
        return 0;
    } catch (const std::exception& error) {
        err << programMessage(error.what()) << '\n';
        return 1;
    }
}

}  // namespace vork
