/*
 * Runs this test program again as a child process and lets a test wait for, end or observe it. The
 * pid from StartChild goes to FinishChild or KillChild once. FinishChild falls back on KillChild
 * when its wait does not succeed.
 */
#include "ChildProcess.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

#include "plat/Process.h"
#include "plat/Tick.h"

namespace ostest {

namespace {

constexpr uid_t kNobody = 65534;

std::string SelfPath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no terminating NUL, so the length comes from n.
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& modeAndArgs, const std::vector<std::string>& environment) {
  plat::SpawnRequest request;
  request.argv = {SelfPath(), "--child"};
  request.argv.insert(request.argv.end(), modeAndArgs.begin(), modeAndArgs.end());
  request.environment = environment;
  pid_t pid = -1;
  EXPECT_EQ(plat::Spawn(request, &pid), plat::ERROR_SUCCESS);
  return pid;
}

int FinishChild(pid_t pid, plat::DWORD ms) {
  int code = -1;
  if (plat::WaitProcess(pid, ms, &code) == plat::WAIT_OBJECT_0) return code;
  KillChild(pid);
  return -1;
}

void KillChild(pid_t pid) {
  ::kill(pid, SIGKILL);
  plat::WaitProcess(pid, plat::INFINITE, nullptr);
}

long CurrentSyscall(pid_t pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long nr = -1;
  // Outside a system call the file holds the word "running", so extraction fails; it then sets nr
  // to 0, hence the explicit -1.
  return call >> nr ? nr : -1;
}

bool WaitUntil(const std::function<bool()>& condition, plat::DWORD ms) {
  plat::DWORD start = plat::GetTickCount();
  while (!condition()) {
    // The condition is tested before the clock, so it runs at least once even with ms 0.
    if (plat::GetTickCount() - start > ms) return false;
    plat::Sleep(5);
  }
  return true;
}

std::string UniqueName(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool BecomeNobody() {
  // Groups go first: after setuid the process may no longer change them.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace ostest
