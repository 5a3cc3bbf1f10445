#include "Launch/ProcessFinder.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr char kReplacedSuffix[] = " (deleted)";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string ProgramName(const std::string& procDir) {
  char target[4096];
  const ssize_t n = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  std::string path(target, static_cast<std::size_t>(n));
  if (path.ends_with(kReplacedSuffix)) path.resize(path.size() - sizeof kReplacedSuffix + 1);
  return path.substr(path.rfind('/') + 1);
}

bool IsPid(const char* name) {
  if (*name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

}  // namespace

bool KillProcessByName(const std::string& name, bool terminate) { return KillProcessByName(name, terminate, ::getuid()); }

bool KillProcessByName(const std::string& name, bool terminate, uid_t owner, const std::string& procRoot) {
  const std::string wanted = Lower(name.substr(name.rfind('/') + 1));
  DIR* dir = ::opendir(procRoot.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsPid(entry->d_name)) continue;
    const std::string procDir = procRoot + "/" + entry->d_name;
    struct stat st {};
    if (::stat(procDir.c_str(), &st) != 0 || st.st_uid != owner) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid == self || Lower(ProgramName(procDir)) != wanted) continue;
    found = true;
    if (terminate) ::kill(pid, SIGKILL);
  }
  ::closedir(dir);
  return found;
}
