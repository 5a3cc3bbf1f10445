#include "App/ProcessScan.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

#include "Log/Log.h"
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
    if (ProgramName(path) == wanted) return 1;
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
