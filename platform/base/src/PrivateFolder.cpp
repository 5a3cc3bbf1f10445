/*
 * Checks a folder's owner and mode through the open descriptor, so the folder tested is the one
 * handed back even if its name is replaced meanwhile.
 */
#include "PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace plat::detail {

UniqueFd OpenOwnFolder(int at, const std::string& name) {
  UniqueFd fd(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st{};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 0022) != 0) {
    return UniqueFd();
  }
  return fd;
}

bool Narrow(int folder) {
  struct stat st{};
  if (::fstat(folder, &st) != 0) return false;
  return (st.st_mode & 0077) == 0 || ::fchmod(folder, 0700) == 0;
}

bool MakePrivateFolder(int at, const std::string& name) {
  ::mkdirat(at, name.c_str(), 0700);
  // The result of mkdirat is not needed: a folder already there has to pass the same checks.
  const UniqueFd fd = OpenOwnFolder(at, name);
  return fd.Valid() && Narrow(fd.Get());
}

}  // namespace plat::detail
