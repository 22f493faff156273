#include "pack/archive_file_sink.h"

namespace vork {
namespace {

constexpr std::size_t kWriteSize = 1 << 20;

}  // namespace

void ArchiveFileSink::write(std::span<const std::uint8_t> bytes) {
    written_ += bytes.size();
    if (gathered_.size() + bytes.size() > kWriteSize) flush();
    if (bytes.size() >= kWriteSize) return file_.write(bytes);
    gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
}

void ArchiveFileSink::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    flush();
    file_.writeAt(offset, bytes);
}

void ArchiveFileSink::flush() {
    file_.write(gathered_);
    gathered_.clear();
}

}  // namespace vork
