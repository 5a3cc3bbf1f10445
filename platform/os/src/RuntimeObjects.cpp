/*
 * Builds the paths of named runtime objects and sweeps leftovers out of the runtime folder. The
 * sweep keeps the folder's guard until it returns, lists the names, and then offers each one to
 * the mutex, socket and event rules, which go by the name's ending. RemoveUnheld takes a file only
 * once it has got its lock, so objects still held stay. Expired hand-over pages go last, by age.
 */
#include "plat/RuntimeObjects.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "LockFile.h"
#include "ObjectName.h"
#include "PageFiles.h"
#include "plat/BrowserHandOver.h"
#include "plat/Clock.h"
#include "plat/Folders.h"
#include "plat/UniqueFd.h"

namespace plat {

namespace {

using detail::LockFile;

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Stem(const std::string& name, std::string_view end) { return name.substr(0, name.size() - end.size()); }

// The whole list is taken before the sweep removes anything, so the unlinks do not disturb
// readdir. A folder that cannot be opened gives an empty list.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) names.emplace_back(entry->d_name);
  return names;
}

// lstat does not follow links, so a dangling link counts as existing.
bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// The file, when no process holds it: it is then removed, and true returned.
bool RemoveUnheld(const std::string& path) {
  LockFile file;
  if (file.Open(path, LockFile::Mode::Existing) != 0 || !file.TryLock(true)) return false;
  file.Unlink();
  return true;
}

void RemoveSocket(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
}

// A mutex is held through its ".mutex-open" file; a ".mutex" without one is left over too.
void RemoveMutexLeftovers(const std::string& folder, const std::string& name) {
  const std::string path = JoinPath(folder, name);
  if (EndsWith(name, ".mutex-open") && RemoveUnheld(path)) {
    ::unlink(JoinPath(folder, Stem(name, "-open")).c_str());
  } else if (EndsWith(name, ".mutex") && !Exists(path + "-open")) {
    ::unlink(path.c_str());
  }
}

// A server holds its socket's ".sock.lock" while it listens.
void RemoveSocketLeftovers(const std::string& folder, const std::string& name) {
  const std::string path = JoinPath(folder, name);
  if (EndsWith(name, ".sock.lock")) {
    // The socket goes only after its lock was won: for "a.sock.lock" that is "a.sock". If "a.sock"
    // comes up later in the list, its lstat fails and nothing more happens.
    if (RemoveUnheld(path)) RemoveSocket(JoinPath(folder, Stem(name, ".lock")));
  } else if (EndsWith(name, ".sock") && !Exists(path + ".lock")) {
    RemoveSocket(path);
  }
}

}  // namespace

std::string RuntimeObjectPath(std::string_view name, std::string_view kind) {
  const std::string encoded = detail::EncodeObjectName(name);
  // A name that encodes to nothing gives an empty path, not a file named only by its kind.
  if (encoded.empty()) return encoded;
  return JoinPath(RuntimeDir(), encoded + "." + std::string(kind));
}

void RemoveRuntimeLeftovers() {
  const std::string folder = RuntimeDir();
  const detail::FolderGuard guard(folder);
  if (guard.Error() != 0) return;
  for (const std::string& name : Names(folder)) {
    RemoveMutexLeftovers(folder, name);
    RemoveSocketLeftovers(folder, name);
    if (EndsWith(name, ".event")) RemoveUnheld(JoinPath(folder, name));
  }
  const UniqueFd listing(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (listing.Valid()) {
    // The page life is in milliseconds and RemoveStalePages counts in seconds.
    detail::RemoveStalePages(listing.Get(), ProcessClock().UnixTime(), BrowserHandOver::kPageLifeMs / 1000);
  }
}

}  // namespace plat
