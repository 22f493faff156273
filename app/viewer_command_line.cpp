/*
 * Turns the viewer's argv into a ViewerCommandLine and words its notices for stderr.
 * parseViewerCommandLine has argumentsOf drop the window system's options and decode the rest as
 * Latin-1, gives that list to QCommandLineParser, and then chooses help, version, failure or
 * opening, in that order. Arguments taken back from the parser pass through bytesOf, which
 * reverses the decoding. The notice functions return their text and leave the printing to the
 * caller.
 */
#include "app/viewer_command_line.h"

#include "archive/shown_text.h"
#include "archive/version_text.h"
#include "viewer/picture_numbers.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string_view>

namespace vork {
namespace {

constexpr const char* kProgram = "vork74-pic-hacker";

constexpr const char* kHelp =
    "Usage: vork74-pic-hacker [OPTION]... [ARCHIVE.chr]\n"
    "Shows the pictures of a VORK'74 character archive (.chr) in a window and\n"
    "saves them as 8-bit BMP files.\n"
    "\n"
    "ARCHIVE.chr is opened at start; more archives can be dropped onto the\n"
    "window. Every picture on display goes through temp.bmp in\n"
    "$XDG_CACHE_HOME/vork74-pic-hacker (default ~/.cache), or beside the\n"
    "program when it runs from its build tree.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit\n"
    "  -v, --version  Show the version and exit\n"
    "\n"
    "The window system's own options (-platform NAME, -display DISPLAY, ...)\n"
    "are also accepted.\n";

// The window system's own options, which Qt takes out of argv wherever they
// stand, with one dash or two: most followed by a value, some alone, some
// with the value after '='.
constexpr std::string_view kWindowSystemOptionsWithValue[] = {"platform",
                                                              "platformpluginpath",
                                                              "platformtheme",
                                                              "plugin",
                                                              "qwindowgeometry",
                                                              "geometry",
                                                              "qwindowtitle",
                                                              "title",
                                                              "qwindowicon",
                                                              "icon",
                                                              "session",
                                                              "style",
                                                              "stylesheet",
                                                              "display",
                                                              "name",
                                                              "visual"};
constexpr std::string_view kWindowSystemOptionsAlone[] = {"reverse", "testability", "widgetcount",
                                                          "nograb", "dograb"};
// Compared as prefixes: "style=x" is one word, while "style" alone is found in the first table and
// takes the next word as its value.
constexpr std::string_view kWindowSystemOptionsWithEquals[] = {
    "style=", "stylesheet=", "qmljsdebugger="};

bool isAnyOf(std::string_view name, std::span<const std::string_view> names) {
    return std::ranges::find(names, name) != names.end();
}

// How many words argument and the ones after it take as a window system's
// option: 0 when it is none.
int windowSystemOptionWords(std::string_view argument) {
    // A lone "-" passes this test but leaves an empty name, which matches no table, so it counts
    // as an ordinary argument.
    if (!argument.starts_with('-')) return 0;
    // At most two dashes are removed, so "---display" keeps one and is not taken for a window
    // system's option.
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    if (isAnyOf(argument, kWindowSystemOptionsWithValue)) return 2;
    if (isAnyOf(argument, kWindowSystemOptionsAlone)) return 1;
    return std::ranges::any_of(
               kWindowSystemOptionsWithEquals,
               [&](std::string_view prefix) { return argument.starts_with(prefix); })
               ? 1
               : 0;
}

// Latin-1 maps every byte to one character and back, so a file name that is
// not valid in the locale's encoding survives the parser unchanged. The
// window system's options are left out: the window system takes them.
QStringList argumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    // The parser takes the first entry for the program's name and does not parse it, so argv[0]
    // has to stay in the list.
    if (argc > 0) arguments << QString::fromLatin1(argv[0]);
    // With "prog -display :0 a.chr", index 1 takes two words and is left out, index 3 takes none
    // and is kept, so the parser sees "prog a.chr".
    for (int i = 1; i < argc;) {
        const int words = windowSystemOptionWords(argv[i]);
        if (words == 0) arguments << QString::fromLatin1(argv[i]);
        // An ordinary argument counts 0 words, and max still moves the loop on by one. An option
        // whose value is missing at the end moves i past argc, which the loop condition catches
        // before argv is read again.
        i += std::max(words, 1);
    }
    return arguments;
}

// Undoes the fromLatin1 of argumentsOf: byte 0xE9 became U+00E9 there and becomes 0xE9 again here.
std::string bytesOf(const QString& argument) { return argument.toLatin1().toStdString(); }

// The option as it was typed, dashes and all, and where to look next; the
// help itself is too long to follow every slip of the fingers.
std::string usageError(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    std::string problem = bytesOf(parser.errorText());
    // The parser reports unknown names without their dashes, so the length decides which to put
    // back: "x" becomes -x and "foo" becomes --foo. Only the first unknown option is named; when
    // there is none, the parser's own error text stands.
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        problem = "unrecognized option '" + std::string(name.size() == 1 ? "-" : "--") +
                  bytesOf(name) + "'";
    }
    return std::string(kProgram) + ": " + problem + "\nTry '" + kProgram + " --help'.\n";
}

}  // namespace

ViewerCommandLine parseViewerCommandLine(int argc, const char* const* argv) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    parser.addOptions({help, version});
    parser.addPositionalArgument("archive", "Character archive (.chr)");
    // Unlike process(), parse() neither prints nor ends the program on an error; it returns false,
    // and the decision is made below.
    const bool parsed = parser.parse(argumentsOf(argc, argv));

    if (parser.isSet(help)) return {ViewerCommandLine::Action::ShowHelp, {}, {}, kHelp};
    if (parser.isSet(version)) {
        return {
            ViewerCommandLine::Action::ShowVersion, {}, {}, versionText(kProgram, VORK_VERSION)};
    }
    // Tested only after help and version, which is how they win over a mistake elsewhere: "--bogus
    // --help" shows the help.
    if (!parsed) {
        return {ViewerCommandLine::Action::Fail, {}, {}, usageError(parser)};
    }
    const QStringList positional = parser.positionalArguments();
    // The action is Open by default, so with no positional argument the result is a window without
    // an archive.
    ViewerCommandLine command;
    if (!positional.isEmpty()) command.archive = bytesOf(positional.front());
    for (qsizetype i = 1; i < positional.size(); ++i)
        command.ignored.push_back(bytesOf(positional[i]));
    return command;
}

std::optional<std::string> missingArchiveNotice(const std::string& archive) {
    if (archive.empty() || isHiddenModeKeyword(archive)) return std::nullopt;
    std::error_code error;
    // The error_code overloads return false on a failed lookup instead of throwing. Links are
    // followed, so a link to a regular file passes, while a directory exists without being a
    // regular file and is reported as "not a file".
    if (std::filesystem::is_regular_file(archive, error)) return std::nullopt;
    const char* reason = std::filesystem::exists(archive, error) ? "not a file" : "no such file";
    return std::string(kProgram) + ": " + quotedFileName(archive) + ": " + reason + "\n";
}

// The result is empty when nothing was ignored, so the caller can print it without a test.
std::string ignoredArgumentsNotice(const std::vector<std::string>& ignored) {
    std::string notice;
    for (const std::string& argument : ignored) {
        notice += std::string(kProgram) + ": " + quotedFileName(argument) +
                  " ignored: only the first archive is opened at start; drop more onto the "
                  "window\n";
    }
    return notice;
}

std::string noDisplayNotice(const std::string& display) {
    const std::string which = display.empty() ? std::string("DISPLAY is not set")
                                              : "cannot open display " + quotedFileName(display);
    return std::string(kProgram) + ": no window system to show the window on (" + which +
           "); run it inside xvfb-run on a machine without a display\n";
}

}  // namespace vork
