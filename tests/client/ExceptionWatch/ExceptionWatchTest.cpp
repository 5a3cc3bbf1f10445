#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ExceptionWatch/CrashFilter.h"
#include "ExceptionWatch/ExceptionWatch.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "support/TempHome.h"

// Faults raised for real by the test's worker threads; exported and not inlined, so that
// the stack entry can name them.
extern "C" {
__attribute__((visibility("default"), noinline)) void WatchTestWriteNull() {
  volatile int* volatile target = nullptr;
  *target = 1;
}
__attribute__((visibility("default"), noinline, no_sanitize("undefined"))) int WatchTestDivideByZero() {
  volatile int zero = 0;
  return 7 / zero;
}
__attribute__((visibility("default"), noinline)) void WatchTestAbort() { std::abort(); }
int (*volatile g_watchTestRecurse)(int);
__attribute__((visibility("default"), noinline)) int WatchTestRecurse(int depth) {
  volatile char frame[512];
  frame[depth % 512] = static_cast<char>(depth);
  return g_watchTestRecurse(depth + 1) + frame[0];
}
__attribute__((visibility("default"), noinline)) void WatchTestOverflow() {
  g_watchTestRecurse = &WatchTestRecurse;
  g_watchTestRecurse(0);
}
}

namespace {

void OnSegvExit42(int) { ::_exit(42); }

struct ChildEnd {
  bool signalled = false;
  int value = -1;  // the signal, or the exit code
};

// Runs fault in a child process with a crash watch on folder, on a worker thread or on the
// thread that installed the watch, and reports how the child ended.
ChildEnd RunCrashingChild(const std::string& folder, void (*fault)(), bool chainPrevious, bool onWorker = true) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) std::signal(signal, SIG_DFL);  // no sanitizer's
    if (chainPrevious) std::signal(SIGSEGV, &OnSegvExit42);
    CExceptionWatch watch(plat::FromUtf8(folder));
    if (!InstallCrashFilter()) ::_exit(90);
    if (!onWorker) fault();
    std::thread worker(fault);
    worker.join();
    ::_exit(91);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::vector<std::wstring> Entries(const std::string& logPath) {
  const std::wstring text = plat::FromGbk(support::ReadFile(logPath));
  std::vector<std::wstring> entries;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L"\r\n\r\n", start)) != std::wstring::npos; start = end + 4) {
    entries.push_back(text.substr(start, end - start));
  }
  return entries;
}

// A fault on a worker thread leaves a description entry (text, code, severity, address,
// module and section) and a stack entry naming the faulting module and function, then ends the process by the signal.
TEST(ExceptionWatchTest, FaultsLeaveEntries) {
  struct Case {
    const char* name;
    void (*fault)();
    int signal;
    std::wstring description;
    const char* function;
    bool onWorker = true;
  } const cases[] = {
      {"null write", &WatchTestWriteNull, SIGSEGV,
       L"非法内存访问\t异常代码 = c0000005\t是否严重影响系统运行:  是\t异常地址 = ", "WatchTestWriteNull"},
      {"division by zero", [] { WatchTestDivideByZero(); }, SIGFPE,
       L"被零除\t异常代码 = c0000094\t是否严重影响系统运行: 否\t异常地址 = ", "WatchTestDivideByZero"},
      {"abort", &WatchTestAbort, SIGABRT, L"其它异常\t异常代码 = 40000015\t是否严重影响系统运行: 否\t异常地址 = ",
       nullptr},
      // Only the installing thread has the alternate stack that a stack overflow needs.
      {"stack overflow", &WatchTestOverflow, SIGSEGV,
       L"堆栈溢出\t异常代码 = c00000fd\t是否严重影响系统运行: 否\t异常地址 = ", "WatchTestRecurse", false},
  };
  support::TempDir dir;
  const std::string folder = dir.File("data/log");  // made by the watch
  char exe[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildEnd end = RunCrashingChild(folder, c.fault, false, c.onWorker);
    EXPECT_TRUE(end.signalled);
    EXPECT_EQ(end.value, c.signal);

    const std::vector<std::wstring> entries = Entries(folder + "/Exception.log");
    ASSERT_EQ(entries.size(), seen + 2);  // appended to what earlier crashes left
    const std::wstring& description = entries[seen];
    const std::wstring& stack = entries[seen + 1];
    seen += 2;
    // "YYYY/MM/DD hh:mm:ss\r\n" heads each entry.
    ASSERT_GT(description.size(), 21u);
    EXPECT_EQ(description.substr(4, 1) + description.substr(7, 1) + description.substr(19, 2), L"//\r\n");
    EXPECT_EQ(description.substr(21, c.description.size()), c.description);
    EXPECT_NE(stack.find(L"\r\n"), std::wstring::npos);
    if (c.function) {
      EXPECT_NE(description.find(L" \t模块:" + plat::FromUtf8(exe) + L"\tSection name: .text - offset(rva) : "),
                std::wstring::npos)
          << plat::ToUtf8(description);
      EXPECT_EQ(stack.substr(21, std::string(exe).size()), plat::FromUtf8(exe));
      EXPECT_NE(stack.find(L"\nName : " + plat::FromUtf8(c.function) + L" - location: "), std::wstring::npos)
          << plat::ToUtf8(stack);
    }
  }
}

// A handler installed before the watch still gets the signal, after the entries are written.
TEST(ExceptionWatchTest, PreviousHandlerRunsAfterEntries) {
  support::TempDir dir;
  const ChildEnd end = RunCrashingChild(dir.Path(), &WatchTestWriteNull, true);
  EXPECT_FALSE(end.signalled);
  EXPECT_EQ(end.value, 42);
  const std::vector<std::wstring> entries = Entries(dir.File("Exception.log"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[0].find(L"非法内存访问"), std::wstring::npos);
}

// The filter installs once; after removal the earlier actions are back and it installs again.
TEST(ExceptionWatchTest, InstallsOnceAndRestores) {
  struct sigaction before{};
  ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &before), 0);
  ASSERT_TRUE(InstallCrashFilter());
  EXPECT_FALSE(InstallCrashFilter());
  struct sigaction during{};
  ::sigaction(SIGSEGV, nullptr, &during);
  EXPECT_NE(during.sa_flags & SA_ONSTACK, 0);
  RemoveCrashFilter();
  struct sigaction after{};
  ::sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_TRUE(InstallCrashFilter());
  RemoveCrashFilter();
}

}  // namespace
