// The man page and the shell completions generated at build time: every
// command and every option of the program's own command line is in each,
// and the shells read the scripts and complete from them.

#include "app/extract/command_line.h"
#include "codecs/picture_formats.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/subprocess.h"
#include "tools/command_line_docs/command_model.h"
#include "tools/command_line_docs/man_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vork {
namespace {

using testing::shellOutput;

// Gives an empty string when the file cannot be opened, with no error of its own. A caller that
// searches the text should first make sure that it is not empty.
std::string textOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// In roff source a plain "-" may be set as a hyphen, so the page writes "\-" to get a minus sign
// that can be typed. "--output" is therefore looked up as "\-\-output".
std::string manEscaped(const std::string& name) {
    std::string escaped;
    for (const char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

// How each document spells an option's name.
struct DocumentCase {
    const char* name;
    const char* path;
    std::string (*spelling)(const std::string& name);
};

std::string asIs(const std::string& name) { return name; }
// Fish's complete command takes long names after -l and short ones after -s, both without dashes:
// "--output" becomes "-l output" and "-o" becomes "-s o".
std::string fishSpelling(const std::string& name) {
    return name.starts_with("--") ? "-l " + name.substr(2) : "-s " + name.substr(1);
}

class GeneratedDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(GeneratedDocumentTest, NamesEveryCommandAndOption) {
    const std::string text = textOf(GetParam().path);
    ASSERT_FALSE(text.empty()) << GetParam().path;
    // The names come from the same CommandLine class the program's options are defined in, so an
    // option added there is expected in all four documents with no change to this test.
    const CommandLine commandLine;
    const ProgramModel program = modelOf(commandLine.app());
    // Guards the loops below, which would pass without checking anything if the model came back
    // empty.
    ASSERT_GE(program.commands.size(), 5u);
    for (const CommandModel& command : program.commands) {
        EXPECT_NE(text.find(command.name), std::string::npos) << command.name;
        for (const ArgumentModel& option : command.options) {
            for (const auto* names : {&option.shortNames, &option.longNames}) {
                for (const std::string& name : *names) {
                    EXPECT_NE(text.find(GetParam().spelling(name)), std::string::npos)
                        << command.name << " " << name;
                }
            }
            // Choices are searched for as they stand, without the spelling function, since they
            // carry no dashes that a document would write differently.
            for (const std::string& choice : option.choices) {
                EXPECT_NE(text.find(choice), std::string::npos) << command.name << " " << choice;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, GeneratedDocumentTest,
    ::testing::Values(DocumentCase{"ManPage", VORK_EXTRACT_MAN_PAGE, manEscaped},
                      DocumentCase{"Bash", VORK_EXTRACT_BASH_COMPLETION, asIs},
                      DocumentCase{"Zsh", VORK_EXTRACT_ZSH_COMPLETION, asIs},
                      DocumentCase{"Fish", VORK_EXTRACT_FISH_COMPLETION, fishSpelling}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ManPage, HoldsEachCommandsExitStatusesAndExamplesAndReadsWithoutWarnings) {
    const std::string page = textOf(VORK_EXTRACT_MAN_PAGE);
    for (const char* text : {".SS export", ".SS sheet", "Exit status:", "$ vork74\\-extract sheet ",
                             ".SH COPYRIGHT", "License MIT"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    // The order of the redirections matters: standard error is first pointed at the captured
    // output, and only then is the page itself thrown away. The other way round both would be lost
    // and the test would always pass. MANWIDTH fixes the width, so warnings do not depend on the
    // terminal.
    EXPECT_EQ(shellOutput(std::string("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E "
                                      "UTF-8 -l '") +
                          VORK_EXTRACT_MAN_PAGE + "' 2>&1 >/dev/null"),
              "");
}

// The page as man shows it at 80 columns, without the bold and underlining.
std::string renderedManPage() {
    // man marks bold and underlining by overstriking with backspaces. col -b keeps only the last
    // character written in each position and -x turns tabs into spaces, so that the columns can be
    // counted from the text.
    return shellOutput("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man -E UTF-8 -l '" +
                       std::string(VORK_EXTRACT_MAN_PAGE) + "' | col -bx");
}

std::size_t columnsOf(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        // In UTF-8 each byte after a character's first has the form 10xxxxxx. For "é", the bytes
        // C3 A9, C3 & C0 gives C0 and is counted, while A9 & C0 gives 80 and is not: one column
        // for two bytes.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // each character's first byte
    }));
}

TEST(ManPage, NoLineRunsPastEightyColumns) {
    const std::string page = renderedManPage();
    // If man or col could not run, the page would have no lines to measure and the loop would
    // pass. The search also shows that "\-" comes out as a plain "-" in the commands a reader may
    // copy.
    ASSERT_NE(page.find("$ vork74-extract pack"), std::string::npos) << page;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(columnsOf(line), 80u) << line;
    }
}

// The footer carries the month and year the page was made, as help2man
// dates the viewer's page.
TEST(ManPage, TheFooterIsDated) {
    const std::string page = textOf(VORK_EXTRACT_MAN_PAGE);
    // Four backslashes in the literal are two in the pattern, which match the single one in the
    // page's "\-". The leading line break requires .TH to open a line.
    EXPECT_TRUE(std::regex_search(page, std::regex("\n\\.TH VORK74\\\\-EXTRACT 1 \"(January|"
                                                   "February|March|April|May|June|July|August|"
                                                   "September|October|November|December) "
                                                   "[0-9]{4}\" ")))
        << page.substr(0, 300);
    // SOURCE_DATE_EPOCH, in UTC, for a build repeated byte for byte.
    EXPECT_EQ(manPageDate("0"), "January 1970");
    // One second before 2026 begins in UTC. Local time in a zone ahead of UTC would already give
    // January 2026.
    EXPECT_EQ(manPageDate("1767225599"), "December 2025");
    // A value that is not a number is treated like one that is not set.
    EXPECT_EQ(manPageDate("soon"), manPageDate(nullptr));
}

// What bash-completion offers after the words of line, the last one being
// completed, one candidate a line.
std::string bashCandidates(const std::string& folder, const std::string& line) {
    // Sets the COMP_ variables as bash would on a Tab press, calls the completion function and
    // prints COMPREPLY. read drops a trailing space, so an empty word is added for it:
    // "vork74-extract th" completes word 1, "vork74-extract info " completes an empty word 2. The
    // script and the line arrive as $1 and $2, after "_" as $0. Both folder and line stand in
    // single quotes, so neither may contain one. The cd makes file candidates come from folder.
    return shellOutput("cd '" + folder +
                       "' && bash -c 'source /usr/share/bash-completion/bash_completion; "
                       "source \"$1\"; COMP_LINE=\"$2\"; COMP_POINT=${#COMP_LINE}; "
                       "read -ra COMP_WORDS <<< \"$2\"; [[ $2 == *\" \" ]] && COMP_WORDS+=(\"\"); "
                       "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vork74_extract; "
                       "for word in \"${COMPREPLY[@]}\"; do echo \"$word\"; done | sort' _ "
                       "'" VORK_EXTRACT_BASH_COMPLETION "' '" +
                       line + "'");
}

// What a shell offers after export's --format, one a line in sorted order.
std::string formatWords() {
    std::vector<std::string> names;
    for (const PictureFormatRow& row : pictureFormatRows()) names.emplace_back(row.name);
    // The shells' candidates go through sort, so the table's own order must not matter here.
    std::sort(names.begin(), names.end());
    std::string words;
    for (const std::string& name : names) words += name + "\n";
    return words;
}

// A folder with an archive, another file and a folder.
class ShellCompletionTest : public ::testing::Test {
public:
    testing::ScratchDir dir;
    // One entry of each kind: an archive, a file that may only be offered where any file will do,
    // and a folder. Completion goes by names, so a single byte of content is enough.
    ShellCompletionTest() {
        dir.write("chara.chr", {0});
        dir.write("notes.txt", {0});
        std::filesystem::create_directory(dir.path("pics"));
    }
};

TEST_F(ShellCompletionTest, BashCompletesCommandsOptionsFormatsAndArchives) {
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract th"), "thumbnail\n");
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract export --fo"), "--format\n");
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract export --format "), formatWords());
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract export --format="), formatWords());
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract pack --base "), "chara.chr\npics\n");
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract diff "), "chara.chr\npics\n");
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract diff a.chr "), "chara.chr\npics\n");
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract palette a.chr --format "),
              "act\ngpl\npal\n");
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract info "), "chara.chr\npics\n");
    // The output of export is a folder, so neither file is offered.
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract export a.chr -o "), "pics\n");
    // thumbnail's second argument is the output, which may have any name, so notes.txt appears as
    // well. The third is a size, for which there is nothing to offer.
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract thumbnail a.chr "),
              "chara.chr\nnotes.txt\npics\n");
    EXPECT_EQ(bashCandidates(dir.path(""), "vork74-extract thumbnail a.chr t.png "), "");
}

TEST_F(ShellCompletionTest, FishCompletesCommandsFormatsAndArchives) {
    // --no-config keeps the user's own fish settings out. complete -C prints each candidate with
    // its description after a tab, which cut removes. Unlike the bash results, folders end in a
    // slash.
    auto fish = [&](const std::string& line) {
        return shellOutput("cd '" + dir.path("") +
                           "' && fish --no-config -c 'source \"" VORK_EXTRACT_FISH_COMPLETION
                           "\"; complete -C \"" +
                           line + "\"' | cut -f1 | sort");
    };
    EXPECT_NE(fish("vork74-extract ").find("sheet\n"), std::string::npos);
    EXPECT_EQ(fish("vork74-extract export --format "), formatWords());
    EXPECT_EQ(fish("vork74-extract info "), "chara.chr\npics/\n");
    EXPECT_EQ(fish("vork74-extract pack --base "), "chara.chr\npics/\n");
    EXPECT_EQ(fish("vork74-extract diff "), "chara.chr\npics/\n");
}

TEST(ZshCompletion, ParsesAsZsh) {
    // zsh -n parses the script without running it. "ok" is printed only on success, and any
    // complaint joins the same output, so either kind of trouble breaks the match.
    EXPECT_EQ(shellOutput("zsh -n '" VORK_EXTRACT_ZSH_COMPLETION "' 2>&1 && echo ok"), "ok\n");
}

// What zsh's _arguments is told to offer: .chr files and folders for each
// archive the commands take.
TEST(ZshCompletion, OffersArchivesWhereACommandTakesOne) {
    const std::string script = textOf(VORK_EXTRACT_ZSH_COMPLETION);
    for (const char* item : {"'--base=[", "'1:A:", "'2:B:"}) {
        const std::size_t at = script.find(item);
        // An ASSERT, because substr would throw if it were given npos as its start.
        ASSERT_NE(at, std::string::npos) << item;
        std::string line = script.substr(at, script.find('\n', at) - at);
        // An item followed by others ends in a space and a backslash that continue the command;
        // those two characters are not part of what is checked.
        if (line.ends_with(" \\")) line.resize(line.size() - 2);
        // In the glob, (#i) makes the extension match in any case, and (-.) admits regular files,
        // with symbolic links followed. _files adds the folders by itself.
        EXPECT_TRUE(line.ends_with(":_files -g \"*.(#i)chr(-.)\"'")) << line;
    }
}

}  // namespace
}  // namespace vork
