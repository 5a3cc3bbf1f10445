#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace emu {

// Writes bytes to a temporary file beside path, syncs it and renames it over path, so a
// reader sees the old file or the whole new one. 0 or the errno of the failing step.
int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* out);

}  // namespace emu
