/*
 * Gathers small appends into a buffer of at most 1 MiB that belongs at gatheredAt_, so that
 * between calls written_ is gatheredAt_ plus the buffer's size.
 */
#include "app/extract/pack/archive_file_sink.h"

namespace vork {
namespace {

constexpr std::size_t kWriteSize = 1 << 20;

}  // namespace

void ArchiveFileSink::write(std::span<const std::uint8_t> bytes) {
    if (gathered_.size() + bytes.size() > kWriteSize) flush();
    if (bytes.size() >= kWriteSize) {
        file_.writeAt(written_, bytes);
        written_ += bytes.size();
        gatheredAt_ = written_;
        return;
    }
    gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
    written_ += bytes.size();
}

void ArchiveFileSink::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // Gathered bytes go first, or a later flush could overwrite this patch.
    flush();
    file_.writeAt(offset, bytes);
}

void ArchiveFileSink::skip(std::uint64_t length) {
    flush();
    written_ += length;
    gatheredAt_ = written_;
}

void ArchiveFileSink::flush() {
    file_.writeAt(gatheredAt_, gathered_);
    gathered_.clear();
    gatheredAt_ = written_;
}

void ArchiveFileSink::finish() {
    flush();
    // A skip at the end wrote nothing; only this makes the file that long.
    file_.resize(written_);
}

}  // namespace vork
