// Writes vork74-extract's manual page and its bash, zsh and fish completions
// into a folder, from the very option definitions the program parses with.

#include "app/extract/command_line.h"
#include "archive/version_text.h"
#include "tools/command_line_docs/command_model.h"
#include "tools/command_line_docs/man_page.h"
#include "tools/command_line_docs/shell_completion.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

// A stream that fails stays failed, so the one check after close() covers opening, writing and the
// last flush of the buffer. The folder has to exist already, since an ofstream creates none.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) throw std::runtime_error("Cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const vork::CommandLine commandLine;
        const vork::ProgramModel program = vork::modelOf(commandLine.app());
        const std::string& name = program.name;
        // For a program named "tool" the four files are tool.1, tool, _tool and tool.fish. They
        // are written one after another, so a failure leaves the earlier ones in place and ends
        // the run with status 1, while a wrong number of arguments gives 2 before anything is
        // written.
        writeText(folder / (name + ".1"),
                  vork::manPage(program, vork::versionText(name, VORK_VERSION),
                                vork::manPageDate(std::getenv("SOURCE_DATE_EPOCH"))));
        writeText(folder / name, vork::bashCompletion(program));
        writeText(folder / ("_" + name), vork::zshCompletion(program));
        writeText(folder / (name + ".fish"), vork::fishCompletion(program));
    } catch (const std::exception& error) {
        std::cerr << argv[0] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
