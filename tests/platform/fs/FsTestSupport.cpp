#include "FsTestSupport.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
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
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

int FlagsOfDescriptor(const std::string& fd) {
  std::ifstream in("/proc/self/fdinfo/" + fd);
  std::string key, value;
  while (in >> key >> value) {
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
    items.push_back(current);
    current.clear();
  }
  if (!current.empty()) items.push_back(current);
  return items;
}

std::string RunProgram(const std::vector<std::string>& argv, int* status) {
  int pipeFds[2];
  *status = -1;
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  if (pid > 0) *status = WaitChild(pid, 60000);
  return out;
}

int StartChild(int (*body)(void*), void* arg) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body(arg));
  return pid;
}

int WaitChild(int pid, int ms) {
  if (pid <= 0) return -1;
  int status = 0;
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
