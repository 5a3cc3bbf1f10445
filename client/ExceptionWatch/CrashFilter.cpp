/*
 * Swaps in one handler for five fatal signals and keeps the replaced actions in g_previous,
 * indexed like kWatchedSignals. On a signal, OnFatalSignal writes the entries if a log path is
 * set, then PassOn gives the signal to the earlier handler or the default action. The handler
 * reads the path from a static array, so SetCrashFolder converts it beforehand. Installing
 * prepares the texts and the alternate stack before any handler is set.
 */
#include "ExceptionWatch/CrashFilter.h"

#include <limits.h>
#include <signal.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "ExceptionWatch/CrashEntries.h"
#include "plat/Text.h"

namespace {

constexpr int kWatchedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kWatchedCount = sizeof kWatchedSignals / sizeof kWatchedSignals[0];
constexpr std::size_t kAltStackSize = 256 * 1024;

char g_logPath[PATH_MAX] = {};
bool g_installed = false;
struct sigaction g_previous[kWatchedCount];
void* g_altStack = nullptr;

int IndexOf(int signal) {
  for (std::size_t i = 0; i < kWatchedCount; ++i) {
    if (kWatchedSignals[i] == signal) return static_cast<int>(i);
  }
  return -1;
}

// Hands the signal to the previous handler, or ends the process by the default action once
// this handler returns (the signal stays blocked until then).
void PassOn(int signal, siginfo_t* info, void* context) {
  const int index = IndexOf(signal);
  const struct sigaction* previous = index >= 0 ? &g_previous[index] : nullptr;
  const bool hasFunction = previous != nullptr && (previous->sa_flags & SA_SIGINFO
                                                       ? previous->sa_sigaction != nullptr
                                                       : previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN);
  // The old action is put back before its handler is called, so if that handler returns and the
  // fault repeats, the signal reaches it directly and is not logged again.
  if (hasFunction) {
    ::sigaction(signal, previous, nullptr);
    if (previous->sa_flags & SA_SIGINFO) {
      previous->sa_sigaction(signal, info, context);
    } else {
      previous->sa_handler(signal);
    }
    return;
  }
  struct sigaction fallback{};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  // The interrupted code may not have read errno yet, and an earlier handler may return to it.
  const int savedErrno = errno;
  if (g_logPath[0] != '\0') crash::WriteEntries(g_logPath, signal, info, context);
  PassOn(signal, info, context);
  errno = savedErrno;
}

bool SetAltStack() {
  void* stack = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) return false;
  stack_t alt{};
  alt.ss_sp = stack;
  alt.ss_size = kAltStackSize;
  if (::sigaltstack(&alt, nullptr) != 0) {
    ::munmap(stack, kAltStackSize);
    return false;
  }
  g_altStack = stack;
  return true;
}

void DropAltStack() {
  stack_t current{};
  // An alternate stack set by other code since then is left on. This one is switched off before
  // unmapping, or a handler could start on unmapped memory.
  if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == g_altStack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
  }
  ::munmap(g_altStack, kAltStackSize);
  g_altStack = nullptr;
}

void RestorePrevious(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) ::sigaction(kWatchedSignals[i], &g_previous[i], nullptr);
}

}  // namespace

void SetCrashFolder(const std::wstring& folder) {
  const std::string path = plat::ToUtf8(folder) + "/Exception.log";
  // The terminator needs a byte too, so a path of exactly the array's size is refused.
  if (path.size() >= sizeof g_logPath) {
    g_logPath[0] = '\0';
    return;
  }
  std::memcpy(g_logPath, path.c_str(), path.size() + 1);
}

bool InstallCrashFilter() {
  if (g_installed) return false;
  crash::PrepareEntries();
  if (!SetAltStack()) return false;
  struct sigaction action{};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  ::sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kWatchedCount; ++i) {
    if (::sigaction(kWatchedSignals[i], &action, &g_previous[i]) != 0) {
      // Undoes the signals already changed: a failure at SIGFPE, index 3, restores SIGSEGV, SIGBUS
      // and SIGILL.
      RestorePrevious(i);
      DropAltStack();
      return false;
    }
  }
  g_installed = true;
  return true;
}

void RemoveCrashFilter() {
  if (!g_installed) return;
  // Actions first: afterwards no new signal starts this handler on the stack about to be freed.
  RestorePrevious(kWatchedCount);
  DropAltStack();
  g_installed = false;
}
