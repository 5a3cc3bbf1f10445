#pragma once

#include <string>

namespace setuparchive {

// Packs the tree below folder into the archive file out (ArchiveFormat.h), entries in name
// order so that the same tree gives the same bytes. 0 or an errno value; a link or another
// kind of entry gives EINVAL and *problem names it.
int WriteArchive(const std::string& folder, const std::string& out, std::string* problem);

}  // namespace setuparchive
