// Start-up of the viewer against the floor for any Qt window, in one run and
// alternately, so that both meet the same load: each time from the spawn to
// the program's line saying that its window is on display, the viewer with
// picture 0 of the demo archive shown (viewer_startup_probe), the floor with
// its label painted (startup_floor). Prints both medians, their spread and
// the ratio. Runs on the display the environment names, else offscreen.
//
//   startup_ratio [RUNS]      (default 10 of each)

#include "bench/time_to_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void report(const char* name, const std::vector<double>& times) {
    const auto [least, most] = std::minmax_element(times.begin(), times.end());
    std::printf("%-8s median %7.1f ms  (min %7.1f, max %7.1f, %zu runs)\n", name, median(times),
                *least, *most, times.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: startup_ratio [RUNS]\n");
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    std::vector<double> viewer;
    std::vector<double> floor;
    for (int run = 0; run < runs; ++run) {
        const auto shown = vork::timeToDisplay(VORK_STARTUP_PROBE, {VORK_DEMO_ARCHIVE});
        const auto painted = vork::timeToDisplay(VORK_STARTUP_FLOOR, {});
        if (!shown || !painted) {
            std::fprintf(stderr, "startup_ratio: a program did not reach the display\n");
            return 1;
        }
        viewer.push_back(shown->count());
        floor.push_back(painted->count());
    }
    report("viewer", viewer);
    report("floor", floor);
    std::printf("ratio    %.2f\n", median(viewer) / median(floor));
    return 0;
}
