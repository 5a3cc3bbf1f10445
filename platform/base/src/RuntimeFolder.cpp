#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>

#include "plat/Folders.h"
#include "plat/UniqueFd.h"

// The per-user runtime folder: sockets, lock files, events and other small private files.
namespace plat {

namespace {

// Given when no runtime folder can be had: nothing can be made or opened in it.
constexpr char kRefusedRuntime[] = "/proc/self/OrvaneMgr-runtime-refused";
constexpr std::size_t kSuffixLength = 6;  // mkdtemp's XXXXXX

// The folder (at, name), opened without following a link, when it is ours and nobody else
// may write to it.
UniqueFd OpenOwnFolder(int at, const std::string& name) {
  UniqueFd fd(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st{};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 0022) != 0) {
    return UniqueFd();
  }
  return fd;
}

// (at, name) as a folder that only we can enter: made 0700 when missing, tightened when
// others may only read it; false when it is another user's, a link, or writable by others.
bool MakePrivateFolder(int at, const std::string& name) {
  ::mkdirat(at, name.c_str(), 0700);
  const UniqueFd fd = OpenOwnFolder(at, name);
  struct stat st{};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) return false;
  return (st.st_mode & 0077) == 0 || ::fchmod(fd.Get(), 0700) == 0;
}

std::string TmpRuntime() { return "/tmp/OrvaneMgr-" + std::to_string(::geteuid()); }

bool IsSuffix(std::string_view text) {
  return text.size() == kSuffixLength &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// The machine's name as a file-name part: a home folder may be shared by several machines.
std::string HostTag() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  std::string tag(host);
  for (char& c : tag) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '-') c = '_';
  }
  return tag.empty() || tag[0] == '.' ? "host" + tag : tag;
}

int LockWhole(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// When another user holds /tmp/OrvaneMgr-<euid>: /tmp/OrvaneMgr-<euid>-XXXXXX, made by
// mkdtemp, whose name the file "runtime-<host>" of the configuration folder keeps for every
// process of the user on this machine. Nobody else knows the name before it exists; one
// that is not ours by the time it is wanted (gone from /tmp and planted since) gives way to
// a new one. Empty when none can be had.
std::string RecordedRuntime() {
  const std::string record = JoinPath(ConfigDir(), "runtime-" + HostTag());
  const UniqueFd fd(::open(record.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  struct stat st{};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return {};
  if (LockWhole(fd.Get()) != 0) return {};  // released with the descriptor
  const std::string stem = TmpRuntime() + "-";
  char text[kSuffixLength + 1] = {};
  const ssize_t n = ::pread(fd.Get(), text, sizeof text, 0);
  const std::string kept(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (IsSuffix(kept) && MakePrivateFolder(AT_FDCWD, stem + kept)) return stem + kept;
  std::string made = stem + std::string(kSuffixLength, 'X');
  if (::mkdtemp(made.data()) == nullptr) return {};
  const std::string suffix = made.substr(stem.size());
  if (::ftruncate(fd.Get(), 0) != 0 ||
      ::pwrite(fd.Get(), suffix.data(), suffix.size(), 0) != static_cast<ssize_t>(suffix.size())) {
    ::rmdir(made.c_str());
    return {};
  }
  return made;
}

std::string FindRuntimeDir() {
  if (const std::string home = Env("ORVANEMGR_HOME"); !home.empty()) {
    MakeDirs(home, 0700);
    const std::string dir = JoinPath(home, "runtime");
    return MakePrivateFolder(AT_FDCWD, dir) ? dir : kRefusedRuntime;
  }
  if (const std::string xdg = Env("XDG_RUNTIME_DIR"); !xdg.empty() && xdg[0] == '/') {
    const UniqueFd parent = OpenOwnFolder(AT_FDCWD, xdg);
    if (parent.Valid() && MakePrivateFolder(parent.Get(), "OrvaneMgr")) return JoinPath(xdg, "OrvaneMgr");
  }
  const std::string tmp = TmpRuntime();
  if (MakePrivateFolder(AT_FDCWD, tmp)) return tmp;
  const std::string recorded = RecordedRuntime();
  return recorded.empty() ? kRefusedRuntime : recorded;
}

// The variables FindRuntimeDir reads, each after a NUL.
std::string EnvironmentKey() {
  std::string key;
  for (const char* name : {"ORVANEMGR_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "HOME"}) key += '\0' + Env(name);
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
