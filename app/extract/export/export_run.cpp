#include "app/extract/export/export_run.h"

#include "app/extract/cli/program_message.h"
#include "app/extract/export/archive_list.h"
#include "app/extract/export/export_job.h"
#include "app/extract/export/output_folders.h"
#include "app/extract/export/picture_output.h"
#include "app/extract/export/progress_display.h"
#include "app/extract/output/atomic_file.h"
#include "app/extract/reading/picture_selection.h"
#include "app/extract/reading/tile_table_fit.h"
#include "archive/counted_noun.h"
#include "archive/file_stream.h"
#include "archive/shown_text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace vork {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProgressInterval = std::chrono::milliseconds(200);

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// "picture 7" or "pictures 7-9".
std::string numbersText(const NumberRange& run) {
    if (run.first == run.last) return "picture " + std::to_string(run.first);
    return "pictures " + std::to_string(run.first) + "-" + std::to_string(run.last);
}

// one or other as run holds one number or more.
const char* agreeing(const NumberRange& run, const char* one, const char* other) {
    return run.first == run.last ? one : other;
}

std::string pastEndWarning(const std::string& archive, const NumberRange& numbers) {
    return programWarning(numbersText(numbers) + " of " + quotedFileName(archive) + " " +
                          agreeing(numbers, "lies", "lie") + " past the end of the file and " +
                          agreeing(numbers, "holds", "hold") + " no picture; nothing written");
}

std::string numbersWithoutPictureWarning(const std::string& path, const NumberRange& run) {
    return programWarning(numbersText(run) + " of " + quotedFileName(path) + " " +
                          agreeing(run, "holds", "hold") + " no picture; nothing written");
}

std::string lostPicturesWarning(const std::string& path, const NumberRange& run) {
    return programWarning(
        numbersText(run) + " of " + quotedFileName(path) +
        " lost: the archive was cut short during the export; nothing written for them");
}

std::string yieldsNothingWarning(const std::string& path, const std::string& problem) {
    return programWarning(quotedFileName(path) + " " + problem + "; nothing written");
}

std::string withoutPictureProblem(bool allMarkedRecords) {
    return allMarkedRecords ? "holds no picture" : "holds no picture in its counted run";
}

std::string workersWarning(unsigned started, unsigned jobs, const std::system_error& error) {
    return programWarning(
        std::to_string(started) + " of " + std::to_string(jobs) + " workers started (" +
        error.code().message() + "); going on with " +
        (started == 0 ? std::string("the main thread alone") : std::to_string(started)));
}

// Runs up to jobs workers on job and redraws the progress line until they
// end. Workers the system refuses to start are warned about; when none
// starts, the calling thread does the work.
void runWorkers(ExportJob& job, unsigned jobs, ProgressDisplay& display, std::uint64_t total,
                Clock::time_point start) {
    std::mutex mutex;
    std::condition_variable ended;
    unsigned running = 0;
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < jobs; ++i) {
        try {
            const std::lock_guard lock(mutex);
            workers.emplace_back([&] {
                job.work();
                const std::lock_guard done(mutex);
                --running;
                ended.notify_all();
            });
            ++running;
        } catch (const std::system_error& error) {
            display.message(workersWarning(i, jobs, error));
            break;
        }
    }
    if (workers.empty()) return job.work();
    std::unique_lock lock(mutex);
    display.update(0, total, 0);
    while (!ended.wait_for(lock, kProgressInterval, [&] { return running == 0; })) {
        display.update(job.counts().handled, total, secondsSince(start));
    }
    display.finish();
}

std::string picturesText(std::uint64_t count) { return countedNoun(count, "picture", "pictures"); }

std::string summary(const ExportCounts& counts, double seconds) {
    std::string text = picturesText(counts.written) + " written, ";
    if (counts.skipped != 0) text += std::to_string(counts.skipped) + " already there, ";
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    return text + std::to_string(counts.bytes) + " bytes, " + time;
}

// The archives that can be opened and what each visits, in order; the others
// are named and left out, and so are those that yield no picture, each
// named in a warning. The folders they write into are looked at once. A stop
// request cuts the plan short.
struct RunPlan {
    std::vector<ArchivePlan> archives;
    std::uint64_t expected = 0;  // pictures over all archives, for progress
    bool skippedAnArchive = false;
    // An archive named itself, not found in a folder, yields no picture.
    bool namedArchiveYieldsNothing = false;
    OutputFolders folders;
};

// Why the archive yields no picture, known before any is visited: its tile
// table does not fit in the file, or no record of the selection is marked.
// --numbers visits each number and names those without a picture.
std::optional<std::string> yieldsNothingProblem(const ByteSource& archive,
                                                const PictureSelection& selection,
                                                const ExportOptions& options) {
    if (auto misfit = tileTableMisfit(archive)) return misfit;
    if (selection.reportNumbersWithoutPicture || selection.expected != 0) return std::nullopt;
    return withoutPictureProblem(options.allMarkedRecords);
}

bool isNamed(const std::string& path, const ExportOptions& options) {
    return std::find(options.archives.begin(), options.archives.end(), path) !=
           options.archives.end();
}

RunPlan planRun(const std::vector<std::string>& archives, const ExportOptions& options,
                ProgressDisplay& display, const StopRequest& stop) {
    RunPlan plan;
    for (const std::string& path : archives) {
        if (stop()) break;
        try {
            const FileStream archive = FileStream::openRead(path);
            const PictureSelection selection =
                selectPictures(archive, options.allMarkedRecords, options.numbers, stop);
            if (stop()) break;
            // Also an archive that yields nothing: no picture of the run may
            // write over it.
            plan.folders.add(path, PictureNames(path, options), selection);
            const bool named = isNamed(path, options);
            if (const auto problem = yieldsNothingProblem(archive, selection, options)) {
                display.message(yieldsNothingWarning(path, *problem));
                plan.namedArchiveYieldsNothing |= named;
                continue;
            }
            if (selection.pastEndOfFile) {
                display.message(pastEndWarning(path, *selection.pastEndOfFile));
            }
            plan.archives.push_back({path, selection, archive.size(), named});
            plan.expected += selection.expected;
        } catch (const std::exception& error) {
            display.message(programMessage(error.what()));
            plan.skippedAnArchive = true;
        }
    }
    return plan;
}

// Whether an archive named itself found no picture among the numbers it was
// asked for (each number without one named in a warning already).
bool namedArchiveFoundNoPicture(const std::vector<ArchivePlan>& archives) {
    return std::any_of(archives.begin(), archives.end(), [](const ArchivePlan& archive) {
        const PictureSelection& selection = archive.selection;
        return archive.named && selection.reportNumbersWithoutPicture &&
               archive.lostNumbers->runs().empty() &&
               archive.numbersWithoutPicture->count() == selection.end - selection.first;
    });
}

// Why the pictures cannot go into outputDirectory, checked before any work;
// nothing when they can (or each goes beside its archive).
std::optional<std::string> outputDirectoryProblem(const std::string& outputDirectory) {
    if (outputDirectory.empty()) return std::nullopt;
    struct stat info {};
    const int error = ::stat(outputDirectory.c_str(), &info) != 0 ? errno
                      : S_ISDIR(info.st_mode)                     ? 0
                                                                  : ENOTDIR;
    if (error == 0) return std::nullopt;
    return "Cannot write pictures into " + quotedFileName(outputDirectory) + ": " +
           std::strerror(error);
}

std::string emptyFolderWarning(const std::string& folder) {
    return programWarning("no .chr archive in " + quotedFileName(folder));
}

void warnAboutNumbersWithoutPicture(const std::vector<ArchivePlan>& archives,
                                    ProgressDisplay& display) {
    for (const ArchivePlan& archive : archives) {
        for (const NumberRange& run : archive.numbersWithoutPicture->runs()) {
            display.message(numbersWithoutPictureWarning(archive.path, run));
        }
    }
}

// Returns whether a picture was lost.
bool warnAboutLostPictures(const std::vector<ArchivePlan>& archives, ProgressDisplay& display) {
    bool lost = false;
    for (const ArchivePlan& archive : archives) {
        for (const NumberRange& run : archive.lostNumbers->runs()) {
            display.message(lostPicturesWarning(archive.path, run));
            lost = true;
        }
    }
    return lost;
}

// The exit status, with the one line that goes with it. failedInPart: an
// archive was skipped or lost pictures, or one named itself yielded none.
int finish(const ExportJob& job, bool failedInPart, int stopSignal, Clock::time_point start,
           std::ostream& out, std::ostream& err) {
    if (job.error()) {
        err << programMessage(*job.error()) << '\n';
        return 1;
    }
    if (stopSignal != 0) {
        err << programMessage("interrupted after " + picturesText(job.counts().written)) << '\n';
        return 128 + stopSignal;
    }
    out << summary(job.counts(), secondsSince(start)) << '\n';
    return failedInPart ? 1 : 0;
}

}  // namespace

int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err,
              const std::atomic<int>& stopSignal) {
    const Clock::time_point start = Clock::now();
    const auto startedAt = std::chrono::system_clock::now();
    ProgressDisplay display(err, options.progress);
    if (const auto problem = outputDirectoryProblem(options.outputDirectory)) {
        err << programMessage(*problem) << '\n';
        return 1;
    }
    try {
        const std::vector<std::string> archives = findArchives(
            options.archives, options.recursive,
            [&](const std::string& folder) { display.message(emptyFolderWarning(folder)); });
        if (const auto clash = findNameClash(archives, options.outputDirectory)) {
            err << programMessage(*clash) << '\n';
            return 1;
        }
        const RunPlan plan =
            planRun(archives, options, display, [&stopSignal] { return stopSignal != 0; });
        if (plan.archives.empty() && plan.skippedAnArchive) return 1;  // each one named already
        if (const auto overwritten = plan.folders.findArchiveWrittenOver()) {
            err << programMessage(*overwritten) << '\n';
            return 1;
        }
        plan.folders.removeAbandonedTemporaries(startedAt);
        ExportJob job(plan.archives, options, display, stopSignal);
        runWorkers(job, options.jobs, display, plan.expected, start);
        warnAboutNumbersWithoutPicture(plan.archives, display);
        const bool lostPictures = warnAboutLostPictures(plan.archives, display);
        const bool yieldedNothing =
            plan.namedArchiveYieldsNothing || namedArchiveFoundNoPicture(plan.archives);
        return finish(
            job, plan.skippedAnArchive || job.skippedAnArchive() || lostPictures || yieldedNothing,
            stopSignal, start, out, err);
    } catch (const std::exception& error) {
        err << programMessage(error.what()) << '\n';
        return 1;
    }
}

}  // namespace vork
