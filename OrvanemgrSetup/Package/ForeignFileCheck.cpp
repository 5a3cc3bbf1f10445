#include "Package/ForeignFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

int ForeignFileCheck::BeginFile(const std::string& path, std::uint32_t, std::uint64_t) {
  if (legacy_ || earlier_.files.count(path) != 0) return 0;
  struct stat st {};
  if (::fstatat(root_, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  foreign_ = path;
  return EEXIST;
}
