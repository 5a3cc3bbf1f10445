/*
 * Creates, migrates and deletes the folder that holds one account's data. Each operation first
 * checks the account text as a single plain name, then works relative to open folder descriptors
 * instead of building full paths. Entries below the data folder are opened without following
 * links, so a link cannot lead the work elsewhere. Deletion recurses through RemoveTree and
 * EmptyFolder, which call each other until the tree is gone.
 */
#include "Database/AccountFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

constexpr size_t kMaxNameBytes = 255;

bool IsControl(wchar_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
// Where wchar_t holds a whole code point, any surrogate is unpaired and so is refused.
bool IsBadCodePoint(wchar_t ch) {
  return (ch >= 0xD800 && ch <= 0xDFFF) || static_cast<unsigned long>(ch) > 0x10FFFF;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int OpenFolderAt(int parent, const char* name) {
  // O_NOFOLLOW covers only the last path component, which is enough because name is a single one.
  // If a folder is swapped for a link after it was checked, the open fails.
  return openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool RemoveTree(int parent, const char* name);

// Removes every entry of an open folder; the descriptor is consumed.
bool EmptyFolder(int fd) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  // The names are collected first, because removing entries while readdir is still walking the
  // folder may make it skip some.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  bool all = true;
  // RemoveTree stands before "&& all" so that it still runs after an earlier failure: as much as
  // possible is removed, yet the result stays false.
  for (const std::string& name : names) all = RemoveTree(dirfd(dir), name.c_str()) && all;
  closedir(dir);
  return all;
}

// Removes name in parent: a folder with its content, anything else (links included) itself.
bool RemoveTree(int parent, const char* name) {
  struct stat st {};
  // An entry that is already gone counts as removed, here and at the unlinks below.
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name, 0) == 0 || errno == ENOENT;
  const int fd = OpenFolderAt(parent, name);
  if (fd < 0 || !EmptyFolder(fd)) return false;
  return unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace

namespace accountfolder {

bool IsSafeName(const std::wstring& account) {
  if (account.empty() || account == L"." || account == L"..") return false;
  for (wchar_t ch : account) {
    if (ch == L'/' || ch == L'\\' || IsControl(ch) || IsBadCodePoint(ch)) return false;
  }
  // The limit is on bytes, not characters: 85 characters of three bytes each make 255 and pass, 86
  // make 258 and are refused.
  return plat::ToUtf8(account).size() <= kMaxNameBytes;
}

std::string Make(const std::string& dataDir, const std::wstring& account) {
  if (!IsSafeName(account)) return {};
  Fd parent(open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0) return {};
  const std::string name = plat::ToUtf8(account);
  // EEXIST does not tell what exists under that name, so the open below decides. A folder that was
  // already there keeps its mode.
  if (mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST) return {};
  Fd folder(OpenFolderAt(parent.get(), name.c_str()));  // refuses a link or a non-folder
  if (folder.get() < 0) return {};
  return plat::JoinPath(dataDir, name);
}

bool MoveOlderCache(const std::string& dataDir, const std::wstring& account) {
  constexpr char kCache[] = "Cache";
  const std::string folder = Make(dataDir, account);
  if (folder.empty()) return false;
  const std::string name = plat::ToUtf8(account);
  Fd data(open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Fd olderRoot(OpenFolderAt(data.get(), kOlderCacheRoot));
  Fd older(olderRoot.get() < 0 ? -1 : OpenFolderAt(olderRoot.get(), name.c_str()));
  struct stat st {};
  // No older cache means there is nothing to move, which counts as success.
  if (older.get() < 0 || fstatat(older.get(), kCache, &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (!S_ISDIR(st.st_mode)) return false;
  Fd own(OpenFolderAt(data.get(), name.c_str()));
  // Only a clear ENOENT lets the move go on. The check is needed because renameat would silently
  // replace an empty folder at the target. errno is read only after fstatat has failed, so it
  // belongs to that call.
  if (own.get() < 0 || fstatat(own.get(), kCache, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return false;
  if (renameat(older.get(), kCache, own.get(), kCache) != 0) return false;
  // AT_REMOVEDIR fails on a folder with content, so other accounts' older caches stay. The
  // account's folder goes first, as the root cannot be empty before it. The results are ignored
  // because the cache has already moved.
  unlinkat(olderRoot.get(), name.c_str(), AT_REMOVEDIR);  // each only when it is empty now
  unlinkat(data.get(), kOlderCacheRoot, AT_REMOVEDIR);
  return true;
}

bool Delete(const std::string& dataDir, const std::wstring& account) {
  if (!IsSafeName(account)) return false;
  Fd parent(open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Without a data folder there is nothing to delete, so that is success; any other error is a
  // failure.
  if (parent.get() < 0) return errno == ENOENT;
  const std::string name = plat::ToUtf8(account);
  struct stat st {};
  if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) return false;  // the data folder's own files
  // For a link, RemoveTree unlinks the link itself and leaves its target alone.
  return RemoveTree(parent.get(), name.c_str());
}

}  // namespace accountfolder
