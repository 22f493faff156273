// The command-line conventions of vork74-extract: "-" for standard output,
// a standard output that cannot be written, usage errors, --help and
// --version, and file names in messages.

#include "archive/version_text.h"
#include "codecs/picture_formats.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

// The demo archive as pics.chr and an empty output folder.
using ProgramTest = testing::DemoArchiveTest;

// The tests' own working directory is the scratch folder while one lives, so
// a file wrongly named "-" would land there.
class WorkingDirectory {
public:
    // The initializer reads the old working directory before the body changes it; the other way
    // round, previous_ would hold the new path and nothing could be restored. If the change fails,
    // current_path throws, the destructor does not run and the directory stays as it was.
    explicit WorkingDirectory(const std::string& path)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    // Locals are destroyed in reverse order, so an instance declared after a ScratchDir leaves
    // that folder before the ScratchDir itself is destroyed. Keep that order of declaration.
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    // The working directory belongs to the whole process. A copy would set it back a second time,
    // at a moment of its own, so copying is ruled out.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Turns captured output into the element type of file contents, so that the two can be compared
// byte for byte. Each char is converted on its own: one holding -1 becomes 255. Zero bytes are
// kept, as the string's length and not a terminator sets the end.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The two argument lists are built when the tests are registered, before a scratch folder exists,
// so they hold the words ARCHIVE and FILE, which the test body replaces with real paths.
struct StandardOutputCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<std::string> toFile;    // FILE is the output file
    std::vector<std::string> toOutput;  // the same with "-"
};

// Inside vork, a plain testing:: means the project's own helpers in vork::testing; the leading ::
// is what reaches GoogleTest.
class StandardOutputTest : public ::testing::TestWithParam<StandardOutputCase> {};

// Runs the command twice on one archive, first into a file and then to "-", and takes the file as
// the expected output. No picture or palette bytes need to be written down here, so a change of
// format content does not break the test.
TEST_P(StandardOutputTest, DashWritesWhatTheFileWouldHoldToStandardOutput) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::demoArchive().bytes);
    const WorkingDirectory inScratch(dir.path(""));
    // Takes the list by value, since the lists of GetParam() are const and shared. Only an
    // argument that is exactly ARCHIVE or FILE is replaced; "-", numbers and options pass through
    // unchanged.
    auto substituted = [&](std::vector<std::string> arguments) {
        for (std::string& argument : arguments) {
            if (argument == "ARCHIVE") argument = archive;
            if (argument == "FILE") argument = dir.path("file.out");
        }
        return arguments;
    };
    // An ASSERT, because without file.out the comparison below would have nothing to compare with.
    ASSERT_EQ(runExtract(substituted(GetParam().toFile)).status, 0);
    const Outcome toOutput = runExtract(substituted(GetParam().toOutput));
    EXPECT_EQ(toOutput.status, 0);
    EXPECT_EQ(toOutput.err, "");
    EXPECT_EQ(bytesOf(toOutput.out), testing::readBytes(dir.path("file.out")));
    // A relative name "-" would be created in the working directory, which inScratch has made the
    // scratch folder. Without that change of directory this check would look in the wrong place.
    EXPECT_FALSE(std::filesystem::exists(dir.path("-")));
    // Also catches a file left behind under another name, such as a temporary one, which the check
    // for "-" would miss.
    EXPECT_EQ(testing::filesIn(dir.path("")).size(), 2u);  // the archive and file.out
}

// The cases cover an output given with -o and, for thumbnail, one given as a positional argument.
// The palette cases name a --format each time, because "-" has no extension to tell the format
// from and palette refuses it without one.
INSTANTIATE_TEST_SUITE_P(
    Commands, StandardOutputTest,
    ::testing::Values(StandardOutputCase{"Sheet",
                                         {"sheet", "ARCHIVE", "-o", "FILE", "--cell", "32"},
                                         {"sheet", "ARCHIVE", "-o", "-", "--cell", "32"}},
                      StandardOutputCase{"PaletteGpl",
                                         {"palette", "ARCHIVE", "-o", "FILE", "--format", "gpl"},
                                         {"palette", "ARCHIVE", "-o", "-", "--format", "gpl"}},
                      StandardOutputCase{"PaletteAct",
                                         {"palette", "ARCHIVE", "-o", "FILE", "--format", "act"},
                                         {"palette", "ARCHIVE", "--format", "act", "-o", "-"}},
                      StandardOutputCase{"Thumbnail",
                                         {"thumbnail", "ARCHIVE", "FILE", "48"},
                                         {"thumbnail", "ARCHIVE", "-", "48"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandardOutput, AFullStandardOutputIsAnError) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::demoArchive().bytes);
    testing::ChildSettings settings;
    // On Linux this device opens like any other but fails each write with ENOSPC. The error
    // therefore shows up only when output is written or flushed, and its system text is the "No
    // space left on device" expected below.
    settings.standardOutput = "/dev/full";
    const Outcome outcome = runExtract({"thumbnail", archive, "-", "48"}, settings);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "vork74-extract: Cannot write standard output: No space left on device\n");
}

TEST_F(ProgramTest, AStdoutThatCannotBeWrittenIsAnError) {
    // Only the first list spells out its type: the element type of the braced range is deduced
    // from it, and the others convert to it. Export is included although its pictures go to files
    // in out, since what it prints must reach standard output as well.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"info", archive},
                                                      {"info", archive, "--json"},
                                                      {"export", archive, "-o", out}}) {
        testing::ChildSettings settings;
        settings.standardOutput = "/dev/full";
        const Outcome outcome = runExtract(arguments, settings);
        // Status 1 is for a command that was understood and then failed; 2 is kept for bad
        // arguments, as the usage tests below check.
        EXPECT_EQ(outcome.status, 1) << arguments[0];
        EXPECT_EQ(outcome.err,
                  "vork74-extract: Cannot write standard output: No space left on device\n");
    }
}

// An empty command means that the slip came before a command was recognized, so the hint is the
// general one. "--bogus" alone leads to 'vork74-extract --help', while "export a.chr --bogus"
// leads to 'vork74-extract export --help'.
struct UsageCase {
    std::vector<std::string> arguments;
    std::string problem;  // the first line, after "vork74-extract: "
    std::string command;  // named in the hint, or empty
};

// Every kind of slip the parser can meet, each told in the program's own
// words: the option or argument by the name --help gives it, what it takes
// as --help says it, and the value given in quotes.
TEST(UsageErrors, OneLineNamingTheProblemThenWhereHelpIsAndStatus2) {
    // Taken from the table of formats, so the expected message follows when a format is added or
    // renamed there.
    const std::string everyFormat = joinedPictureFormats(&PictureFormatRow::name);
    // Rows that cannot hold transparency give an empty name, which leaves the formats that
    // --transparent may be used with.
    const std::string transparentFormats = joinedPictureFormats([](const PictureFormatRow& row) {
        return row.takesTransparency ? std::string(row.name) : std::string();
    });
    // The test creates none of the files named here. Status 2 therefore also shows that the
    // arguments are judged before an archive is opened, as a missing archive ends with status 1.
    // Numbers are tried just outside their range where that matters: 0 and 1025 for 1 to 1024, 513
    // for 8 to 512. In "\x1bgus" the escape ends at g, which is no hexadecimal digit, so the
    // argument holds the ESC byte followed by "gus".
    const UsageCase cases[] = {
        {{}, "a command is needed", ""},
        {{"bogus"}, "'bogus' is not a command", ""},
        {{"bo\x1b[2Jgus", "a.chr"}, "'bo\\x1B[2Jgus' is not a command", ""},
        {{"--bogus"}, "unrecognized option '--bogus'", ""},
        {{"export", "a.chr", "--bogus"}, "unrecognized option '--bogus'", "export"},
        {{"export", "a.chr", "--bo\x1bgus=3"}, "unrecognized option '--bo\\x1Bgus=3'", "export"},
        {{"export", "-x", "a.chr"}, "unrecognized option '-x'", "export"},
        {{"diff", "a.chr", "b.chr", "c.chr"}, "extra argument 'c.chr'", "diff"},
        {{"thumbnail", "a.chr", "t.png", "48", "x"}, "extra argument 'x'", "thumbnail"},
        {{"export"}, "missing ARCHIVE_OR_FOLDER", "export"},
        {{"info"}, "missing ARCHIVE", "info"},
        {{"thumbnail", "a.chr", "t.png"}, "missing SIZE", "thumbnail"},
        {{"pack", "0=a.bmp"}, "missing --output FILE", "pack"},
        {{"export", "a.chr", "-o"}, "--output needs DIR", "export"},
        {{"export", "a.chr", "--numbers"}, "--numbers needs A-B", "export"},
        {{"export", "a.chr", "-q", "-j"}, "--jobs needs N", "export"},
        {{"export", "a.chr", "-j", "1", "-j", "2"}, "--jobs can be given only once", "export"},
        {{"export", "a.chr", "-j", "0"}, "--jobs must be 1 to 1024, not '0'", "export"},
        {{"export", "a.chr", "--jobs=1025"}, "--jobs must be 1 to 1024, not '1025'", "export"},
        {{"export", "a.chr", "-j", "two"}, "--jobs must be 1 to 1024, not 'two'", "export"},
        {{"sheet", "a.chr", "--cell", "513"}, "--cell must be 8 to 512, not '513'", "sheet"},
        {{"thumbnail", "a.chr", "t.png", "0"}, "SIZE must be 1 to 4096, not '0'", "thumbnail"},
        {{"export", "a.chr", "--format", "gif"},
         "--format must be " + everyFormat + ", not 'gif'",
         "export"},
        {{"palette", "a.chr", "--format", "svg"},
         "--format must be act, gpl or pal, not 'svg'",
         "palette"},
        {{"export", "a.chr", "--numbers", "5-2"},
         "--numbers must be A-B or A with 0 <= A <= B <= 2147483647, not '5-2'",
         "export"},
        {{"sheet", "a.chr", "--background", "12345"},
         "--background must be RRGGBB, six hexadecimal digits, not '12345'",
         "sheet"},
        {{"export", "a.chr", "--quiet=loud"}, "--quiet takes no value, not 'loud'", "export"},
        {{"export", "a.chr", "--numbers", "1-2", "--hidden"},
         "--hidden cannot be used with --numbers",
         "export"},
        {{"sheet", "a.chr", "--hidden", "--numbers", "3"},
         "--hidden cannot be used with --numbers",
         "sheet"},
        {{"export", "a.chr", "--transparent"},
         "--transparent needs --format " + transparentFormats,
         "export"},
        {{"palette", "a.chr", "-o", "-"},
         "standard output needs --format act, gpl or pal",
         "palette"},
        {{"palette", "a.chr", "-o", "p.txt"},
         "\"p.txt\" names no palette format: give --format act, gpl or pal",
         "palette"},
    };
    for (const UsageCase& c : cases) {
        const Outcome outcome = runExtract(c.arguments);
        const std::string hint = c.command.empty() ? "" : " " + c.command;
        EXPECT_EQ(outcome.status, 2) << c.problem;
        // Compares the whole of standard error, so an extra line or a second problem fails the
        // case too.
        EXPECT_EQ(outcome.err,
                  "vork74-extract: " + c.problem + "\nTry 'vork74-extract" + hint + " --help'.\n");
        EXPECT_EQ(outcome.out, "");
    }
}

// The fixture already derives from GoogleTest's Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in Test a second time.
class UsageErrorTest : public testing::DemoArchiveTest,
                       public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UsageErrorTest, ExitsWithStatus2AndOneLineNamingTheProblemWritingNothing) {
    std::vector<std::string> arguments = GetParam();
    for (std::string& argument : arguments) {
        if (argument == "ARCHIVE") argument = archive;
    }
    // Each case gets an output folder, so a command that went ahead in spite of the slip would
    // leave files where the last check looks for them.
    arguments.insert(arguments.end(), {"-o", out});
    const Outcome outcome = runExtract(arguments);
    EXPECT_EQ(outcome.status, 2);
    // regex_match must cover all of the text, and [^\n]+ cannot cross a line break, so exactly two
    // lines pass. The exact wording is left to the UsageErrors table; here only the form counts,
    // with the hint naming export, info or no command.
    EXPECT_TRUE(
        std::regex_match(outcome.err, std::regex("vork74-extract: [^\n]+\nTry 'vork74-extract( "
                                                 "export| info)? --help'\\.\n")))
        << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(testing::filesIn(out).empty());
}

// 2147483648 is one more than the largest number --numbers takes, "1-" lacks its end, "12345" is a
// digit short and "12345G" has six characters of which the last is not hexadecimal.
INSTANTIATE_TEST_SUITE_P(
    BadOptions, UsageErrorTest,
    ::testing::Values(std::vector<std::string>{"frobnicate"}, std::vector<std::string>{"export"},
                      std::vector<std::string>{"info"},
                      std::vector<std::string>{"export", "ARCHIVE", "--bogus"},
                      std::vector<std::string>{"export", "ARCHIVE", "-j", "0"},
                      std::vector<std::string>{"export", "ARCHIVE", "-j", "two"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "5-2"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "2147483648"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "1-", "-q"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "1-2", "--hidden"},
                      std::vector<std::string>{"export", "ARCHIVE", "--format", "gif"},
                      std::vector<std::string>{"export", "ARCHIVE", "--background", "12345"},
                      std::vector<std::string>{"export", "ARCHIVE", "--background", "12345G"},
                      std::vector<std::string>{"export", "ARCHIVE", "--transparent"}));

// text with each run of spaces and line breaks made one space, as read.
std::string asRead(const std::string& text) {
    std::istringstream words(text);
    std::string read;
    // Reading with >> skips spaces and line breaks alike, and a space goes before each word but
    // the first. "  Leave\n     alone " becomes "Leave alone", and blank text becomes an empty
    // string.
    for (std::string word; words >> word;) read += (read.empty() ? "" : " ") + word;
    return read;
}

TEST(Help, ACommandsHelpPrintsItsUsageAndExits0) {
    const Outcome outcome = runExtract({"export", "--help"});
    EXPECT_EQ(outcome.status, 0);
    // --skip-existing keeps only a complete file, as export_job does.
    EXPECT_NE(asRead(outcome.out)
                  .find("--skip-existing Leave pictures whose file is already complete alone; an "
                        "empty or cut-short file is written again"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
}

TEST(Version, NamesTheProgramVersionCopyrightAndLicence) {
    const Outcome outcome = runExtract({"--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, versionText("vork74-extract", VORK_VERSION));
    // The check above takes its expected text from versionText, so a mistake in that function
    // could go unseen. This one spells out how the text must begin.
    EXPECT_TRUE(outcome.out.starts_with(std::string("vork74-extract ") + VORK_VERSION +
                                        "\nCopyright (C) 2026 The VORK'74 pic hacker developers\n"
                                        "License MIT"))
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
}

TEST(Help, NamesEveryCommandAndEachCommandsOptionsStatusesAndExamples) {
    const Outcome all = runExtract({"--help"});
    EXPECT_EQ(all.status, 0);
    for (const char* command : {"export", "info", "thumbnail", "palette", "sheet"}) {
        EXPECT_NE(all.out.find(command), std::string::npos) << command;
    }
    const Outcome sheet = runExtract({"sheet", "--help"});
    EXPECT_EQ(sheet.status, 0);
    EXPECT_EQ(sheet.err, "");
    // The texts that contain a line break pin the layout as well as the words: the status has to
    // stand at the start of its own line, indented by two spaces.
    for (const char* text : {"--columns", "--transparent", "Exit status:\n  0",
                             "\n  2    bad options", "Examples:\n  vork74-extract sheet "}) {
        EXPECT_NE(sheet.out.find(text), std::string::npos) << text << "\n" << sheet.out;
    }
}

// Laid out as a person would write it: the usage first, two columns within
// 80, options as "-o, --output DIR", each one's range, "required" and the
// options it may not go with in words, and none of the parser's own labels.
TEST(Help, FitsEightyColumnsInTheProgramsOwnWords) {
    // A case with no texts still goes through the common checks on status, first line, parser
    // labels and width.
    struct HelpCase {
        std::vector<std::string> arguments;
        std::vector<std::string> texts;
    };
    // Several texts run across a line break on purpose. They fix where the help wraps and that the
    // wrapped part is indented, so a change to the wording or the column width can call for new
    // expected texts here.
    const HelpCase cases[] = {
        {{"--help"},
         {"Usage: vork74-extract COMMAND [OPTIONS] ARGUMENTS\n"
          "       vork74-extract [COMMAND] --help\n",
          "\nCommands:\n  export     Write pictures as " +
              joinedPictureFormats(&PictureFormatRow::shownName) + " files\n",
          "  -h, --help     Show this help and exit\n"}},
        {{"export", "--help"},
         {"Usage: vork74-extract export [OPTIONS] ARCHIVE_OR_FOLDER...\n\nWrite pictures",
          "\nArguments:\n  ARCHIVE_OR_FOLDER...  Character archives",
          "\n  -o, --output DIR         Directory",
          "\n      --hidden             Every marked record", "; not with --numbers\n",
          "cores);\n                           1 to 1024\n"}},
        {{"pack", "--help"},
         {"  -o, --output FILE    The new archive, - for standard output (never a\n"
          "                       terminal); required\n",
          "\n  vork74-extract pack --base game.chr edited/game_0012.bmp \\\n      edited/"}},
        {{"sheet", "--help"}, {"(default: 128);\n                           8 to 512\n"}},
        {{"thumbnail", "--help"}, {"  SIZE     Largest width and height in pixels; 1 to 4096\n"}},
        {{"info", "--help"}, {}},
        {{"palette", "--help"}, {}},
        {{"diff", "--help"}, {}},
    };
    for (const HelpCase& c : cases) {
        const Outcome help = runExtract(c.arguments);
        SCOPED_TRACE(help.out);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: vork74-extract "));
        for (const std::string& text : c.texts)
            EXPECT_NE(help.out.find(text), std::string::npos) << text;
        // These labels must be absent. "-h,--help" differs from the wanted "-h, --help" only by
        // the space.
        for (const char* raw :
             {"SUBCOMMAND", "REQUIRED", "Excludes", "Positionals", ":INT", "-h,--help", "{bmp"}) {
            EXPECT_EQ(help.out.find(raw), std::string::npos) << raw;
        }
        std::istringstream lines(help.out);
        // getline drops the line break, so a line may hold at most 79 bytes. The size counts
        // bytes, so a character outside ASCII would weigh more than one.
        for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
    }
}

// Words an option takes are taken in any case.
TEST(OptionWords, AreTakenInAnyCase) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::demoArchive().bytes);
    // The folder has to be there first: export reports a missing output folder as an error and
    // does not create it.
    std::filesystem::create_directory(dir.path("out"));
    // The capitals must also pass the rule that --transparent needs a suitable format, so the word
    // has to be matched without regard to case there too. The file's extension still comes out in
    // small letters.
    const Outcome exported = runExtract({"export", archive, "--format", "PNG", "--transparent",
                                         "--numbers", "0", "-o", dir.path("out")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path("out/pics_0000.png")));
    const Outcome gpl = runExtract({"palette", archive, "-o", "-", "--format", "gpl"});
    const Outcome capitals = runExtract({"palette", archive, "-o", "-", "--format", "GPL"});
    EXPECT_EQ(capitals.status, 0) << capitals.err;
    EXPECT_EQ(capitals.out, gpl.out);
}

TEST(FileNamesInMessages, ControlCharactersAreEscaped) {
    ScratchDir dir;
    // The name holds a real ESC byte and a real line break; shown is the same path with both as
    // visible text. Printed raw, the first could change the terminal's colours and the second
    // would split the message in two. The file is not created, so each command fails when it opens
    // it.
    const std::string missing = dir.path("a\x1b[31m\n.chr");
    const std::string shown = dir.path("a\\x1B[31m\\n.chr");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info", missing},
          {"export", missing},
          {"thumbnail", missing, dir.path("t.png"), "48"},
          {"palette", missing},
          {"sheet", missing}}) {
        const Outcome outcome = runExtract(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err,
                  "vork74-extract: Cannot open \"" + shown + "\": No such file or directory\n")
            << arguments.front();
    }
}

// The same for the names pack, diff and the export's checks show: an
// existing output, two archives compared, an archive a picture would replace,
// a missing output folder.
TEST(FileNamesInMessages, PackDiffAndTheExportsChecksEscapeThemToo) {
    ScratchDir dir;
    const std::vector<std::uint8_t> demo = testing::demoArchive().bytes;
    const std::string odd = dir.write("a\x1b[31m\n.chr", demo);
    const std::string shown = "\"" + dir.path("a\\x1B[31m\\n.chr") + "\"";
    // This is the name export gives picture 0 of the odd archive: its name without .chr, then
    // _0000.bmp. It holds archive bytes so that it can be passed to export as a second input.
    dir.write("a\x1b[31m\n_0000.bmp", demo);
    const std::string shownVictim = "\"" + dir.path("a\\x1B[31m\\n_0000.bmp") + "\"";
    const std::string shorter = dir.write("b.chr", testing::truncatedArchive().bytes);

    // The output file already exists, and that is the message looked for; x_0000.bmp is not
    // created by this test.
    const Outcome pack = runExtract({"pack", "x_0000.bmp", "-o", odd});
    EXPECT_EQ(pack.status, 1);
    EXPECT_NE(pack.err.find(shown + " exists"), std::string::npos) << pack.err;
    const Outcome diff = runExtract({"diff", odd, shorter});
    EXPECT_EQ(diff.status, 1);
    // diff tells its findings on standard output, so the escaped name is searched for in out and
    // not in err.
    EXPECT_NE(diff.out.find(" in " + shown), std::string::npos) << diff.out;
    // Without -o the pictures of the odd archive go beside it, so its picture 0 would land on the
    // second input. The message must name both files, each of them escaped.
    const Outcome clash = runExtract({"export", odd, dir.path("a\x1b[31m\n_0000.bmp")});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find(shownVictim + " would be written over by a picture of " + shown),
              std::string::npos)
        << clash.err;
    const Outcome folder = runExtract({"export", shorter, "-o", dir.path("no\x1b[31mdir")});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "vork74-extract: Cannot write pictures into \"" +
                              dir.path("no\\x1B[31mdir") + "\": No such file or directory\n");
    // Finding the escaped form does not rule out a raw one elsewhere, so both streams of all four
    // runs are searched for the ESC byte itself.
    for (const Outcome* outcome : {&pack, &diff, &clash, &folder})
        EXPECT_EQ((outcome->out + outcome->err).find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace vork
