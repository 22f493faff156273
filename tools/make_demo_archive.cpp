// Writes the demo archive to the path given as the only argument.

#include "tools/demo_archive.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo_archive OUTPUT.chr\n";
        return 2;
    }
    try {
        vork::writeFile(argv[1], vork::encodeArchive(vork::makeDemoArchive()));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
