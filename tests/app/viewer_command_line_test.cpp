// The viewer's command line: what each form of it asks for, the notice for
// an archive that is not there, --help and --version answered by the
// program itself without a display, and the man page made from them.

#include "app/viewer_command_line.h"

#include "archive/version_text.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vork {
namespace {

using Action = ViewerCommandLine::Action;

ViewerCommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "vork74-pic-hacker");
    return parseViewerCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

struct ParseCase {
    std::vector<const char*> arguments;
    Action action;
    std::string archive;
    std::vector<std::string> ignored = {};
};

TEST(ViewerCommandLine, TheFirstNonOptionArgumentIsTheArchive) {
    const ParseCase cases[] = {
        {{}, Action::Open, ""},
        {{"a.chr"}, Action::Open, "a.chr"},
        {{"a.chr", "b.chr", "c.chr"}, Action::Open, "a.chr", {"b.chr", "c.chr"}},
        {{"TUVI"}, Action::Open, "TUVI"},
        {{"--", "--help"}, Action::Open, "--help"},
        {{"\xff\xfe.chr"}, Action::Open, "\xff\xfe.chr"},  // not UTF-8, kept byte for byte
        {{"--help"}, Action::ShowHelp, ""},
        {{"-h", "a.chr"}, Action::ShowHelp, ""},
        {{"a.chr", "--version"}, Action::ShowVersion, ""},
        {{"-v"}, Action::ShowVersion, ""},
        {{"--version", "--help"}, Action::ShowHelp, ""},
        // The window system's options are still there before it takes them;
        // they and their values are passed over.
        {{"-platform", "offscreen", "--version"}, Action::ShowVersion, ""},
        {{"-platform", "offscreen", "a.chr"}, Action::Open, "a.chr"},
        {{"--style", "fusion", "-reverse", "-style=fusion", "a.chr", "-qwindowtitle", "b.chr"},
         Action::Open,
         "a.chr"},
        {{"--bogus", "a.chr"}, Action::Fail, ""},
        {{"-display", ":0", "--bogus"}, Action::Fail, ""},
    };
    for (const ParseCase& c : cases) {
        const ViewerCommandLine command = parse(c.arguments);
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(command.action, c.action) << shown;
        EXPECT_EQ(command.archive, c.archive) << shown;
        EXPECT_EQ(command.ignored, c.ignored) << shown;
    }
}

TEST(ViewerCommandLine, TextsForHelpVersionAndErrors) {
    EXPECT_EQ(parse({"--version"}).text, versionText("vork74-pic-hacker", VORK_VERSION));
    EXPECT_TRUE(
        parse({"--help"}).text.starts_with("Usage: vork74-pic-hacker [OPTION]... [ARCHIVE.chr]\n"));
    // One line naming the option as typed, in the exporter's words, and where
    // to look.
    const std::pair<std::vector<const char*>, std::string> usageErrors[] = {
        {{"--bogus", "a.chr"}, "unrecognized option '--bogus'"},
        {{"--bogus=3"}, "unrecognized option '--bogus'"},
        {{"-x"}, "unrecognized option '-x'"},
    };
    for (const auto& [arguments, problem] : usageErrors) {
        const ViewerCommandLine command = parse(arguments);
        EXPECT_EQ(command.action, ViewerCommandLine::Action::Fail) << problem;
        EXPECT_EQ(command.text,
                  "vork74-pic-hacker: " + problem + "\nTry 'vork74-pic-hacker --help'.\n");
    }
    EXPECT_EQ(parse({"-platform", "offscreen", "--bogus"}).text, parse({"--bogus"}).text);
}

TEST(IgnoredArgumentsNotice, NamesEachArgumentAfterTheFirst) {
    EXPECT_EQ(ignoredArgumentsNotice({}), "");
    EXPECT_EQ(ignoredArgumentsNotice({"b.chr", "c\x1b.chr"}),
              "vork74-pic-hacker: \"b.chr\" ignored: only the first archive is opened at start; "
              "drop more onto the window\n"
              "vork74-pic-hacker: \"c\\x1B.chr\" ignored: only the first archive is opened at "
              "start; drop more onto the window\n");
}

TEST(MissingArchiveNotice, NamesWhatTheWindowCannotOpen) {
    testing::ScratchDir scratch;
    const std::string archive = scratch.write("a.chr", {1, 2, 3});
    const std::string missing = scratch.path("missing.chr");
    EXPECT_EQ(missingArchiveNotice(""), std::nullopt);
    EXPECT_EQ(missingArchiveNotice("tuvi"), std::nullopt);
    EXPECT_EQ(missingArchiveNotice(archive), std::nullopt);
    EXPECT_EQ(missingArchiveNotice(missing),
              "vork74-pic-hacker: \"" + missing + "\": no such file\n");
    EXPECT_EQ(missingArchiveNotice(scratch.path(".")),
              "vork74-pic-hacker: \"" + scratch.path(".") + "\": not a file\n");
    EXPECT_EQ(missingArchiveNotice(scratch.path("a\x1b]2;x\a.chr")),
              "vork74-pic-hacker: \"" + scratch.path("a\\x1B]2;x\\x07.chr") + "\": no such file\n");
}

struct ProgramRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

ProgramRun runShell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        run.output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Runs the viewer with no display of any kind and no platform chosen.
ProgramRun runWithoutDisplay(const std::string& arguments) {
    return runShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                    std::string(VORK_VIEWER_PROGRAM) + " " + arguments);
}

TEST(ViewerProgram, AnswersHelpAndVersionWithoutADisplay) {
    const ProgramRun version = runWithoutDisplay("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, versionText("vork74-pic-hacker", VORK_VERSION));
    const ProgramRun help = runWithoutDisplay("missing.chr --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, parse({"--help"}).text);
}

// Qt would abort after lines of its own; the program says what is missing.
TEST(ViewerProgram, WithoutADisplayEndsWithOneLineAndStatusOne) {
    const ProgramRun run = runWithoutDisplay("");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, noDisplayNotice(""));
    EXPECT_EQ(noDisplayNotice(""),
              "vork74-pic-hacker: no window system to show the window on (DISPLAY is not set); "
              "run it inside xvfb-run on a machine without a display\n");
}

// The command line is read before the window system is reached: the usage
// error is the same with or without a display, its options passed over.
TEST(ViewerProgram, ABadOptionIsAUsageErrorWithOrWithoutADisplay) {
    for (const char* arguments :
         {"--bogus", "-platform offscreen --bogus", "--platform xcb -display :99 a.chr --bogus"}) {
        const ProgramRun run = runWithoutDisplay(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.output, parse({"--bogus"}).text) << arguments;
    }
}

std::string textOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the window offers, besides the options, is in the page; and each line
// of --version's copyright and licence is a line of its own there.
TEST(ViewerManPage, TellsTheWindowsWaysAndKeepsTheVersionLinesApart) {
    const std::string page = textOf(VORK_VIEWER_MAN_PAGE);
    ASSERT_FALSE(page.empty());
    for (const char* text : {".SH MENUS", "一発保存", "名前を付けて保存", "閲覧間隔設定",
                             "サイズをウィンドウにあわせる", "Ctrl+O", "Ctrl+S", "Del",
                             "mouse wheel", "drop", ".SH \"HIDDEN MODE\"", "tuvi"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    const std::string man = "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=200 man -E UTF-8 ";
    EXPECT_EQ(runShell(man + "--warnings -l '" VORK_VIEWER_MAN_PAGE "' >/dev/null").output, "");
    const std::string rendered = runShell(man + "-l '" VORK_VIEWER_MAN_PAGE "' | col -b").output;
    std::istringstream version(versionText("vork74-pic-hacker", VORK_VERSION));
    std::string line;
    std::getline(version, line);  // the name and version head the page instead
    while (std::getline(version, line)) {
        const std::string copyright =
            line.starts_with("Copyright (C)") ? "Copyright \u00a9" + line.substr(13) : line;
        EXPECT_NE(rendered.find("       " + copyright + "\n"), std::string::npos) << line;
    }
}

// The viewer as a child process on the offscreen platform, its output thrown
// away. It starts with the stop signals and SIGXFSZ at their defaults,
// however the tests were started, but for one it may be told to ignore.
struct ViewerStart {
    std::vector<std::string> arguments;
    int ignoredSignal = 0;
    std::optional<rlim_t> fileSizeLimit;
};

class ViewerChild {
public:
    explicit ViewerChild(const ViewerStart& start) {
        std::vector<std::string> words{VORK_VIEWER_PROGRAM};
        words.insert(words.end(), start.arguments.begin(), start.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ != 0) return;
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGXFSZ}) {
            ::signal(signal, signal == start.ignoredSignal ? SIG_IGN : SIG_DFL);
        }
        if (start.fileSizeLimit) {
            const rlimit limit{*start.fileSizeLimit, *start.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ViewerChild(const ViewerChild&) = delete;
    ViewerChild& operator=(const ViewerChild&) = delete;
    ~ViewerChild() {
        if (status_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    pid_t pid() const { return pid_; }

    bool ended() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    // Whether the main thread is blocked in poll: the window's event loop,
    // or a box's, waits for something to happen.
    bool waitsForEvents() const {
        std::ifstream syscall("/proc/" + std::to_string(pid_) + "/syscall");
        long number = -1;
        syscall >> number;
#ifdef SYS_poll
        if (number == SYS_poll) return true;
#endif
        return number == SYS_ppoll;
    }

    // Checks condition until it holds or the viewer has ended. Only a viewer
    // that never gets there is given up on, after giveUp.
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::seconds giveUp = std::chrono::seconds(120)) const {
        const auto end = std::chrono::steady_clock::now() + giveUp;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            if (ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Sends signal and returns the exit status, or 128 + the signal that
    // ended the viewer; one that runs on is killed (137).
    int endWith(int signal) {
        ::kill(pid_, signal);
        if (!waitUntil([] { return false; }, std::chrono::seconds(30))) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return *status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The files of a window's own beside the program (temp-PID-N.bmp and its
// lock file). The test holds the shared temp.bmp, as another window would,
// so that the viewer takes files of its own.
class OwnFiles {
public:
    OwnFiles() : folder_(std::filesystem::path(VORK_VIEWER_PROGRAM).parent_path()) {}

    int of(pid_t pid) const {
        const std::string prefix = "temp-" + std::to_string(pid) + "-";
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with(prefix)) ++count;
        }
        return count;
    }

private:
    static std::string existing(const std::filesystem::path& path) {
        std::ofstream{path, std::ios::app};
        return path.string();
    }

    std::filesystem::path folder_;
    testing::ForeignLock sharedName_{existing(folder_ / "temp.bmp.lock")};
};

// Up: the window's own files made and a loop of events running, which before
// the window's own loop is that of a box shown at start.
bool isUp(const ViewerChild& viewer, const OwnFiles& files) {
    return viewer.waitUntil([&] { return files.of(viewer.pid()) > 0 && viewer.waitsForEvents(); });
}

struct StopCase {
    const char* name;
    bool startUpBox;  // an archive with no picture, whose box shows before the window
    int signal;
};

class ViewerStopTest : public ::testing::TestWithParam<StopCase> {};

// A window told to stop ends as a closed window does, its files of its own
// removed, whether its own loop runs or a box's at start.
TEST_P(ViewerStopTest, AWindowToldToStopTakesItsOwnFilesAlong) {
    const testing::ScratchDir scratch;
    const OwnFiles files;
    ViewerStart start;
    if (GetParam().startUpBox) start.arguments = {scratch.write("empty.chr", {})};
    ViewerChild viewer(start);
    ASSERT_TRUE(isUp(viewer, files));
    EXPECT_EQ(viewer.endWith(GetParam().signal), 128 + GetParam().signal);
    EXPECT_EQ(files.of(viewer.pid()), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ViewerStopTest,
                         ::testing::Values(StopCase{"windowTerm", false, SIGTERM},
                                           StopCase{"startUpBoxTerm", true, SIGTERM},
                                           StopCase{"startUpBoxHup", true, SIGHUP},
                                           StopCase{"startUpBoxInt", true, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under nohup a hangup must not close the window: once it is sent the window
// waits for events again, where one that heard it would end at once, and
// the next signal ends it.
TEST(ViewerProgram, ASignalIgnoredAtStartStaysIgnored) {
    const OwnFiles files;
    ViewerStart start;
    start.ignoredSignal = SIGHUP;
    ViewerChild viewer(start);
    ASSERT_TRUE(isUp(viewer, files));
    ::kill(viewer.pid(), SIGHUP);
    EXPECT_TRUE(viewer.waitUntil([&] { return viewer.waitsForEvents(); }));
    EXPECT_EQ(viewer.endWith(SIGTERM), 128 + SIGTERM);
}

// A write past the file-size limit is a write error, as on a full disk: the
// picture at start ends in the error box, not in SIGXFSZ, and the window's
// files go with it as ever.
TEST(ViewerProgram, AFileSizeLimitIsAWriteErrorAndNoSignal) {
    const testing::ScratchDir scratch;
    ArchiveContents contents;
    contents.addPicture({testing::countingTile(0, 0)});
    const std::string archive = scratch.write("one.chr", encodeArchive(contents));
    const OwnFiles files;
    ViewerStart start;
    start.arguments = {archive};
    start.fileSizeLimit = 1000;  // the picture's BMP is larger
    ViewerChild viewer(start);
    ASSERT_TRUE(isUp(viewer, files));
    EXPECT_EQ(files.of(viewer.pid()), 2);  // the picture written in part, and its lock file
    EXPECT_EQ(viewer.endWith(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(files.of(viewer.pid()), 0);
}

}  // namespace
}  // namespace vork
