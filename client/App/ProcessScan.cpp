#include "App/ProcessScan.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "Log/Log.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kOtherQuitWaitMs = 20000;
constexpr plat::DWORD kOtherQuitLookMs = 500;

bool IsPid(const char* name) {
  if (*name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  return true;
}

// The file name of the process's program, lower-case; empty when it cannot be read.
std::string ProgramName(const std::string& dir) {
  char target[4096];
  const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  std::string path(target, static_cast<std::size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return plat::ToLowerAscii(path.substr(path.rfind('/') + 1));
}

// Whether a thread of the process has not ended yet.
bool HasLiveThread(const std::string& dir) {
  std::unique_ptr<DIR, int (*)(DIR*)> tasks(::opendir((dir + "/task").c_str()), &::closedir);
  if (!tasks) return false;
  while (const dirent* entry = ::readdir(tasks.get())) {
    if (!IsPid(entry->d_name)) continue;
    std::ifstream file(dir + "/task/" + entry->d_name + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // "tid (name) S ...": the state follows the last parenthesis.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) continue;
    const char state = stat[close + 2];
    if (state != 'Z' && state != 'X') return true;
  }
  return false;
}

// Whether the process is one of the program named wanted (lower-case) that is ending: it let
// go of its program file, so that its exe link no longer reads, before its last thread
// closed what it holds open (its channels among them). The kernel keeps the first 15 bytes
// of the name as the process's command.
bool EndingAs(const std::string& dir, const std::string& wanted) {
  constexpr std::size_t kCommandLength = 15;
  std::ifstream file(dir + "/comm");
  std::string command;
  if (!std::getline(file, command)) return false;
  return plat::ToLowerAscii(command) == wanted.substr(0, kCommandLength) && HasLiveThread(dir);
}

using Environment = std::map<std::string, std::string, std::less<>>;

// The NAME=value entries of an environment block, each ended by a NUL.
Environment ParseEnvironment(const std::string& block) {
  Environment vars;
  for (std::size_t at = 0; at < block.size();) {
    const std::size_t end = std::min(block.find('\0', at), block.size());
    const std::string entry = block.substr(at, end - at);
    if (const std::size_t eq = entry.find('='); eq != std::string::npos) vars.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    at = end + 1;
  }
  return vars;
}

// Whether the process uses our per-user folders, judged by the environment it started
// with; one whose environment cannot be read counts.
bool SharesOurFolders(const std::string& dir) {
  std::ifstream file(dir + "/environ", std::ios::binary);
  if (!file) return true;
  const Environment vars = ParseEnvironment(
      std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  const plat::EnvLookup theirs = [&vars](const char* name) {
    const auto found = vars.find(name);
    return found != vars.end() ? found->second : std::string();
  };
  return plat::ConfigDirOf(theirs) == plat::ConfigDirOf(&plat::Env) ||
         plat::DataDirOf(theirs) == plat::DataDirOf(&plat::Env);
}

}  // namespace

int FindProcessByName(const std::string& name, const std::string& procRoot) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(procRoot.c_str()), &::closedir);
  if (!dir) return -1;
  const std::string wanted = plat::ToLowerAscii(name);
  const std::string self = std::to_string(::getpid());
  const uid_t uid = ::getuid();
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!IsPid(entry->d_name) || self == entry->d_name) continue;
    const std::string path = procRoot + "/" + entry->d_name;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_uid != uid) continue;
    const std::string program = ProgramName(path);
    const bool named = program.empty() ? EndingAs(path, wanted) : program == wanted;
    if (named && SharesOurFolders(path)) return 1;
  }
  return 0;
}

bool WaitForOtherProcessQuit(const std::string& name, plat::Clock& clock, const ProcessFinder& find) {
  const std::string lower = plat::ToLowerAscii(name);
  const wchar_t* const fn = L"COrvaneMgrApp::WaitForOtherProcessQuit";
  MGR_LOG(CLog::kInfo, fn, L"Begin Wait For %hs Quit.", lower.c_str());
  const plat::DWORD start = clock.TickCount();
  bool gone = false;
  for (;;) {
    const int seen = find(lower);
    if (seen == 0) {
      gone = true;
      break;
    }
    if (seen < 0) {
      MGR_LOG(CLog::kWarn, fn, L"FindProcessByName cannot look, stop waiting.");
      break;
    }
    if (clock.TickCount() - start > kOtherQuitWaitMs) {
      MGR_LOG(CLog::kInfo, fn, L"FindProcessByName Time Over.");
      break;
    }
    clock.Sleep(kOtherQuitLookMs);
  }
  MGR_LOG(CLog::kInfo, fn, L"End Wait For %hs Quit.", lower.c_str());
  return gone;
}
