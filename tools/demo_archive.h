#pragma once
// The demo archive: a few pictures of different sizes that are easy to tell
// apart at a glance.

#include "tools/archive_writer.h"

namespace vork {

ArchiveContents makeDemoArchive();

}  // namespace vork
