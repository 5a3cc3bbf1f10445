/*
 * Walks the path from slash to slash and refuses it at the first part that breaks a rule.
 */
#include "Archive/ArchivePath.h"

#include "Archive/ArchiveFormat.h"

namespace setuparchive {

bool IsSafeArchivePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxPathLength || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    // The empty test also catches a leading, trailing or doubled slash: "/a", "a/", "a//b".
    if (part.empty() || part == "." || part == ".." || part.size() > kMaxNameLength) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace setuparchive
