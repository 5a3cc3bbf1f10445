#pragma once

#include <string_view>

namespace setuparchive {

// True for a path the archive may carry: relative, '/'-separated, no empty, "." or ".."
// part, no NUL, within the length limits of ArchiveFormat.h. Nothing it names can reach
// outside the folder it is unpacked into, as long as that folder holds no link the archive
// did not make (the unpacker makes none).
bool IsSafeArchivePath(std::string_view path);

}  // namespace setuparchive
