// Writes the golden folder's archives into the directory given as the only
// argument.

#include "tools/golden_archives.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_golden_archives DIRECTORY\n";
        return 2;
    }
    try {
        for (const vork::GoldenArchive& archive : vork::goldenArchives())
            vork::writeFile(std::string(argv[1]) + "/" + archive.fileName, archive.bytes);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
