/*
 * Helpers for the file tests: they read the state of this process's descriptors from /proc, run a
 * function in a forked child, and split the null-separated lists that the profile functions fill
 * in. A pid from StartChild belongs in one WaitChild call, which also reaps the child. KeyNames
 * hands its buffer and the returned count to SplitList.
 */
#include "FsTestSupport.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/Ini.h"

namespace fstest {

using plat::DWORD;

namespace {

std::string LinkTarget(const std::string& link) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
  // readlink writes no final null, so its count sets the length; a failure gives an empty string.
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

int FlagsOfDescriptor(const std::string& fd) {
  std::ifstream in("/proc/self/fdinfo/" + fd);
  std::string key, value;
  while (in >> key >> value) {
    // The kernel prints the flags in octal: "02" gives 2, which is O_RDWR.
    if (key == "flags:") return static_cast<int>(std::strtol(value.c_str(), nullptr, 8));
  }
  return -1;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::vector<int> OpenFlagsOf(const std::string& path) {
  std::vector<int> flags;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return flags;
  std::vector<std::string> fds;
  while (const dirent* e = ::readdir(dir)) fds.push_back(e->d_name);
  ::closedir(dir);
  for (const std::string& fd : fds) {
    // The comparison is exact, so path must be spelled as the kernel reports it: absolute, with
    // symbolic links resolved.
    if (LinkTarget("/proc/self/fd/" + fd) == path) flags.push_back(FlagsOfDescriptor(fd));
  }
  return flags;
}

std::vector<std::wstring> SplitList(const wchar_t* list, std::size_t count) {
  std::vector<std::wstring> items;
  std::wstring current;
  for (std::size_t i = 0; i < count; ++i) {
    if (list[i] != L'\0') {
      current += list[i];
      continue;
    }
    // Two nulls in a row give an empty item.
    items.push_back(current);
    current.clear();
  }
  if (!current.empty()) items.push_back(current);
  return items;
}

int StartChild(int (*body)(void*), void* arg) {
  pid_t pid = ::fork();
  // _exit keeps the child from running the parent's exit handlers or flushing its copied stdio
  // buffers.
  if (pid == 0) ::_exit(body(arg));
  return pid;
}

int WaitChild(int pid, int ms) {
  if (pid <= 0) return -1;
  int status = 0;
  // Only the sleeps are counted, so 20 ms means four polls; with ms at 0 the child is killed
  // without a poll.
  for (int waited = 0; waited < ms; waited += 5) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return ExitCode(status);
    ::usleep(5000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

std::vector<std::wstring> KeyNames(const std::wstring& file, const wchar_t* section) {
  std::vector<wchar_t> buffer(1 << 16);
  DWORD n = plat::GetPrivateProfileStringW(section, nullptr, nullptr, buffer.data(),
                                           static_cast<DWORD>(buffer.size()), file.c_str());
  return SplitList(buffer.data(), n);
}

}  // namespace fstest
