#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "plat/FileSystem.h"
#include "plat/LastError.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

// Every step works relative to an open folder and never follows a link, so a link planted
// inside the tree, even while it is being removed, cannot lead outside it.
namespace plat {

namespace {

int RemoveAt(int parent, const char* name);

std::vector<std::string> NamesIn(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return names;
}

// Removes everything inside the folder; the first errno, or 0.
int RemoveEntries(UniqueFd folder) {
  DIR* dir = ::fdopendir(folder.Get());
  if (!dir) return errno;
  folder.Release();  // the stream's from here on
  int first = 0;
  for (const std::string& name : NamesIn(dir)) {
    int rc = RemoveAt(::dirfd(dir), name.c_str());
    if (first == 0) first = rc;
  }
  ::closedir(dir);
  return first;
}

int RemoveAt(int parent, const char* name) {
  struct stat st{};
  if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(parent, name, 0) == 0 ? 0 : errno;
  UniqueFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.Valid()) return errno;
  if (int rc = RemoveEntries(std::move(folder))) return rc;
  return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace

DWORD RemoveTree(const std::string& path) {
  std::string top = path;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  if (top.empty() || top == "/") return SetLastErrno(EINVAL);
  int rc = RemoveAt(AT_FDCWD, top.c_str());
  return rc == 0 ? ERROR_SUCCESS : SetLastErrno(rc);
}

DWORD RemoveTree(const std::wstring& path) { return RemoveTree(ToUtf8(path)); }

}  // namespace plat
