#include "viewer_command_line.h"

#include "picture_numbers.h"
#include "shown_text.h"
#include "version_text.h"

#include <QCommandLineParser>
#include <QStringList>

#include <filesystem>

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

// Latin-1 maps every byte to one character and back, so a file name that is
// not valid in the locale's encoding survives the parser unchanged.
QStringList argumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
    return arguments;
}

}  // namespace

ViewerCommandLine parseViewerCommandLine(int argc, const char* const* argv) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    parser.addOptions({help, version});
    parser.addPositionalArgument("archive", "Character archive (.chr)");
    const bool parsed = parser.parse(argumentsOf(argc, argv));

    if (parser.isSet(help)) return {ViewerCommandLine::Action::ShowHelp, {}, kHelp};
    if (parser.isSet(version)) {
        return {ViewerCommandLine::Action::ShowVersion, {}, versionText(kProgram, VORK_VERSION)};
    }
    if (!parsed) {
        return {ViewerCommandLine::Action::Fail,
                {},
                std::string(kProgram) + ": " + parser.errorText().toLatin1().toStdString() + "\n" +
                    kHelp};
    }
    const QStringList positional = parser.positionalArguments();
    return {ViewerCommandLine::Action::Open,
            positional.isEmpty() ? std::string() : positional.first().toLatin1().toStdString(),
            {}};
}

std::optional<std::string> missingArchiveNotice(const std::string& archive) {
    if (archive.empty() || isHiddenModeKeyword(archive)) return std::nullopt;
    std::error_code error;
    if (std::filesystem::is_regular_file(archive, error)) return std::nullopt;
    const char* reason = std::filesystem::exists(archive, error) ? "not a file" : "no such file";
    return std::string(kProgram) + ": " + quotedFileName(archive) + ": " + reason + "\n";
}

}  // namespace vork
