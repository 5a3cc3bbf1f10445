#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace emu {

// Whether a file is synced to the disk before it is renamed into place. Without the sync a
// crash of the process still leaves the old file or the whole new one; a crash of the system
// may lose the last files written, as it may lose the store's last commits.
enum class FileSync { Durable, Cached };

// Writes bytes to a temporary file beside path, syncs it (unless told otherwise) and renames
// it over path, so a reader sees the old file or the whole new one. 0 or the errno of the
// failing step.
int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644,
                        FileSync sync = FileSync::Durable);

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* out);

}  // namespace emu
