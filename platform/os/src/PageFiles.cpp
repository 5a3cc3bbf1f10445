/*
 * Builds the names of page files and deletes the expired ones by listing the folder.
 */
#include "PageFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace plat::detail {

namespace {

constexpr char kPrefix[] = "page-";
constexpr char kSuffix[] = ".html";

bool IsPageName(const std::string& name) {
  constexpr std::size_t prefix = sizeof kPrefix - 1;
  constexpr std::size_t suffix = sizeof kSuffix - 1;
  // The size must be strictly greater, so "page-.html" with nothing in the middle does not match.
  return name.size() > prefix + suffix && name.compare(0, prefix, kPrefix) == 0 &&
         name.compare(name.size() - suffix, suffix, kSuffix) == 0;
}

}  // namespace

std::string PageFileName(const std::string& random) { return kPrefix + random + kSuffix; }

void RemoveStalePages(int folder, std::int64_t now, std::int64_t lifeS) {
  // closedir also closes the descriptor given to fdopendir, so a duplicate is listed and the
  // caller's folder stays open.
  const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat st{};
    if (!IsPageName(name) || ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // With lifeS 60, a page written at 1000 stays at 1059 and goes from 1060 on.
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_mtime + lifeS <= now)
      ::unlinkat(folder, name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace plat::detail
