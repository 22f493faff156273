#pragma once
// The work behind vork74-extract, on the reentrant archive layer.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace vork {

struct NumberRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// "A-B" or "A" with 0 <= A <= B <= 2147483647; nothing when malformed.
std::optional<NumberRange> parseNumberRange(const std::string& text);

struct ExportOptions {
    std::string archive;
    std::string outputDirectory;  // empty: the archive's directory
    bool hidden = false;
    std::optional<NumberRange> numbers;
};

struct InfoOptions {
    std::string archive;
    bool json = false;
};

// Both return the exit status: 0 done, 1 a file could not be opened, created
// or written (reported on errors, naming the file).
int runExport(const ExportOptions& options, std::ostream& errors);
int runInfo(const InfoOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace vork
