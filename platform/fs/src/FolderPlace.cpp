/*
 * Judges a folder by its own access or, when it does not exist, by whether its nearest existing
 * ancestor would let the effective user create it.
 */
#include "plat/FolderPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/Text.h"

namespace plat {

FolderPlace PlaceOfFolder(const std::wstring& folder) {
  std::string path = ToUtf8(folder);
  if (path.empty() || path[0] != '/') return FolderPlace::kGone;
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? FolderPlace::kWritable : FolderPlace::kDenied;
  }
  while (::stat(path.c_str(), &st) != 0) {
    const std::size_t cut = path.find_last_of('/');
    // "/a/b" is cut to "/a", then to "/", where the loop ends.
    path = cut == 0 ? std::string("/") : path.substr(0, cut);
  }
  return S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? FolderPlace::kWritable : FolderPlace::kGone;
}

}  // namespace plat
