/*
 * Runs one export from opening the archive to the exit status. The selection made from the archive
 * gives the job its pictures and the progress line its total; runWorkers() then runs job.work() on
 * several threads while the calling thread redraws the line. Only after all workers are joined
 * does finish() turn the job's error, the stop signal or the counts into one closing line and a
 * status.
 */
#include "export_run.h"

#include "export_job.h"
#include "file_stream.h"
#include "mapped_file.h"
#include "picture_selection.h"
#include "progress_display.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace vork {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProgressInterval = std::chrono::milliseconds(200);

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string pastEndWarning(const ExportOptions& options, const NumberRange& numbers) {
    return "vork74-extract: warning: pictures " + std::to_string(numbers.first) + "-" +
           std::to_string(numbers.last) + " of \"" + options.archive +
           "\" lie past the end of the file and hold no picture; nothing written";
}

// Runs jobs workers on job and redraws the progress line until they end.
void runWorkers(ExportJob& job, unsigned jobs, ProgressDisplay& display, std::uint64_t total,
                Clock::time_point start) {
    // Declared before workers, so the threads are joined before the mutex, the condition and the
    // count they refer to are destroyed.
    std::mutex mutex;
    std::condition_variable ended;
    // Starts at the full number, so a worker that ends before the others are started cannot bring
    // it to zero early.
    unsigned running = jobs;
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < jobs; ++i) {
        workers.emplace_back([&] {
            job.work();
            const std::lock_guard lock(mutex);
            --running;
            // Notifying under the lock means the waiting thread sees the new count as soon as it
            // can go on.
            ended.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    display.update(0, total, 0);
    // Gives false after 200 ms with workers still running, which redraws the line, and true at
    // once when the last one ends. The wait releases the lock; during a redraw a worker that ends
    // waits briefly for it.
    while (!ended.wait_for(lock, kProgressInterval, [&] { return running == 0; })) {
        display.update(job.counts().handled, total, secondsSince(start));
    }
    display.finish();
}

std::string picturesText(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " picture" : " pictures");
}

// Three written and two skipped pictures read as "3 pictures written, 2 already there, 4096 bytes,
// 1.25 s"; the middle part is left out when nothing was skipped.
std::string summary(const ExportCounts& counts, double seconds) {
    std::string text = picturesText(counts.written) + " written, ";
    if (counts.skipped != 0) text += std::to_string(counts.skipped) + " already there, ";
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    return text + std::to_string(counts.bytes) + " bytes, " + time;
}

// The exit status, with the one line that goes with it.
int finish(const ExportJob& job, int stopSignal, Clock::time_point start, std::ostream& out,
           std::ostream& err) {
    // An error goes before a stop signal: when both occurred, the message is printed and the
    // status is 1.
    if (job.error()) {
        err << "vork74-extract: " << *job.error() << '\n';
        return 1;
    }
    if (stopSignal != 0) {
        err << "vork74-extract: interrupted after " << picturesText(job.counts().written) << '\n';
        return 128 + stopSignal;
    }
    out << summary(job.counts(), secondsSince(start)) << '\n';
    return 0;
}

}  // namespace

int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err,
              const std::atomic<int>& stopSignal) {
    const Clock::time_point start = Clock::now();
    ProgressDisplay display(err, options.progress);
    try {
        const MappedFile archive = MappedFile::openRead(options.archive);
        const PictureSelection selection = selectPictures(archive, options);
        if (selection.pastEndOfFile) {
            display.message(pastEndWarning(options, *selection.pastEndOfFile));
        }
        ExportJob job(archive, options, selection, stopSignal, display);
        runWorkers(job, options.jobs, display, selection.expected, start);
        // Passing stopSignal reads the atomic once, so finish() tests and returns the same signal
        // number.
        return finish(job, stopSignal, start, out, err);
    } catch (const std::exception& error) {
        err << "vork74-extract: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace vork
