/*
 * Looks through a proc tree for one owner's processes by program file name and can kill them on
 * the way. KillProcessByName takes the numeric entries and tests owner, name and ORVANEMGR_HOME in
 * turn, so the exe link and the environment are read only for the owner's processes.
 */
#include "Launch/ProcessFinder.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

constexpr char kReplacedSuffix[] = " (deleted)";

std::string Lower(std::string text) {
  // tolower is undefined for negative values, so bytes above 127 must arrive as unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string ProgramName(const std::string& procDir) {
  char target[4096];
  const ssize_t n = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  std::string path(target, static_cast<std::size_t>(n));
  // sizeof counts the closing null, hence the + 1: "Orvanemgr (deleted)" loses 10 characters and
  // becomes "Orvanemgr".
  if (path.ends_with(kReplacedSuffix)) path.resize(path.size() - sizeof kReplacedSuffix + 1);
  return path.substr(path.rfind('/') + 1);
}

// The value of ORVANEMGR_HOME in the environment the process started with ("" when unset);
// nothing when that cannot be read.
std::optional<std::string> HomeOf(const std::string& procDir) {
  std::ifstream file(procDir + "/environ", std::ios::binary);
  if (!file) return std::nullopt;
  constexpr std::string_view kEntry = "ORVANEMGR_HOME=";
  for (std::string entry; std::getline(file, entry, '\0');) {
    if (entry.starts_with(kEntry)) return entry.substr(kEntry.size());
  }
  // Reaching the end means the variable is surely unset; a read that broke off earlier leaves the
  // answer unknown.
  return file.eof() ? std::optional<std::string>("") : std::nullopt;
}

bool SameHome(const std::string& procDir) {
  const char* own = std::getenv("ORVANEMGR_HOME");
  const std::optional<std::string> theirs = HomeOf(procDir);
  // Unset and empty count as the same home, and an unknown one as ours.
  return !theirs || *theirs == (own != nullptr ? own : "");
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
  // A path is accepted too: "/opt/Orvanemgr" looks for "orvanemgr". Without a slash, npos + 1 is 0
  // and the whole name is used.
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
    // Our own process is skipped, so a caller with the wanted name does not kill itself.
    if (pid == self || Lower(ProgramName(procDir)) != wanted || !SameHome(procDir)) continue;
    found = true;
    if (terminate) ::kill(pid, SIGKILL);
  }
  ::closedir(dir);
  return found;
}
