#include <fcntl.h>

#include <mutex>
#include <string>

#include "PrivateFolder.h"
#include "TmpRuntime.h"
#include "plat/Folders.h"
#include "plat/UniqueFd.h"

// The per-user runtime folder: sockets, lock files, events and other small private files.
namespace plat {

namespace {

// Given when no runtime folder can be had: nothing can be made or opened in it.
constexpr char kRefusedRuntime[] = "/proc/self/OrvaneMgr-runtime-refused";

std::string FindRuntimeDir() {
  if (const std::string home = Env("ORVANEMGR_HOME"); !home.empty()) {
    MakeDirs(home, 0700);
    const std::string dir = JoinPath(home, "runtime");
    return detail::MakePrivateFolder(AT_FDCWD, dir) ? dir : kRefusedRuntime;
  }
  if (const std::string xdg = Env("XDG_RUNTIME_DIR"); !xdg.empty() && xdg[0] == '/') {
    const UniqueFd parent = detail::OpenOwnFolder(AT_FDCWD, xdg);
    if (parent.Valid() && detail::MakePrivateFolder(parent.Get(), "OrvaneMgr")) return JoinPath(xdg, "OrvaneMgr");
  }
  const std::string tmp = detail::TmpRuntimeDir();
  return tmp.empty() ? kRefusedRuntime : tmp;
}

// The variables FindRuntimeDir reads, each after a NUL.
std::string EnvironmentKey() {
  std::string key;
  for (const char* name : {"ORVANEMGR_HOME", "XDG_RUNTIME_DIR"}) key += '\0' + Env(name);
  return key;
}

// The folder found last, for the environment it was found in.
struct LastFound {
  std::mutex lock;
  std::string key;
  std::string dir;
};

LastFound& Last() {
  static LastFound& last = *new LastFound;  // leaked: threads still running at exit may ask
  return last;
}

}  // namespace

std::string RuntimeDir() {
  std::string key = EnvironmentKey();
  std::string dir = FindRuntimeDir();
  LastFound& last = Last();
  const std::lock_guard<std::mutex> hold(last.lock);
  last.key = std::move(key);
  last.dir = dir;
  return dir;
}

bool RuntimeDirAvailable() { return RuntimeDir() != kRefusedRuntime; }

bool IsInRuntimeDir(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos || cut == 0) return false;
  std::string dir;
  {
    LastFound& last = Last();
    const std::lock_guard<std::mutex> hold(last.lock);
    if (last.key == EnvironmentKey()) dir = last.dir;
  }
  if (dir.empty()) dir = RuntimeDir();
  return cut == dir.size() && path.compare(0, cut, dir) == 0;
}

}  // namespace plat
