/*
 * Climbs from the wanted path to the nearest ancestor that stat can read, then asks that this be a
 * directory the user may write to.
 */
#include "CmdManager/FolderPlace.h"

#include <sys/stat.h>
#include <unistd.h>

#include "plat/Text.h"

bool FolderPlaceWritable(const std::wstring& folder) {
  std::string path = plat::ToUtf8(folder);
  if (path.empty() || path[0] != '/') return false;
  struct stat st{};
  while (::stat(path.c_str(), &st) != 0) {
    const std::size_t cut = path.find_last_of('/');
    path = cut == 0 ? std::string("/") : path.substr(0, cut);
  }
  return S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}
