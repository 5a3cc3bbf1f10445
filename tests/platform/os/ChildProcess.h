#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "plat/WinTypes.h"

// Child processes for tests that need a second process: this test program started again as
// "<program> --child <mode> <args...>" (modes in ChildModes.cpp).
namespace ostest {

// Generous bound for anything that should happen promptly; only reached when a test hangs.
inline constexpr plat::DWORD kHangMs = 10000;

// Starts a child in a mode; fails the test (and returns -1) when it cannot be started.
pid_t StartChild(const std::vector<std::string>& modeAndArgs, const std::vector<std::string>& environment = {});
// Waits for the child's exit code; a child still running after ms is killed and -1 returned.
int FinishChild(pid_t pid, plat::DWORD ms = kHangMs);
// Kills the child with SIGKILL and reaps it.
void KillChild(pid_t pid);

// The number of the system call that the process's main thread is in (/proc/PID/syscall);
// -1 while it runs in user space or when that cannot be read.
long CurrentSyscall(pid_t pid);

// Polls until the condition holds; false when ms passed first.
bool WaitUntil(const std::function<bool()>& condition, plat::DWORD ms = kHangMs);

// A name no other test program running at the same time uses (shared memory is per user).
std::string UniqueName(const std::string& stem);

// Runs the child mode named by argv, or returns -1 when argv is not a child's.
int RunChildMode(int argc, char** argv);

// Drops root for the user "nobody"; false when that is not possible.
bool BecomeNobody();

}  // namespace ostest
