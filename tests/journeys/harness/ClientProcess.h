// The assembled client as a user starts it: the program folder's Orvanemgr with its modules,
// skins and pictures, on the journey's desktop, with a home of its own and a recording
// `xdg-open` first in PATH (what the client asked the desktop to open is kept in a file).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/ProgramRun.h"
#include "support/RecordingBrowser.h"
#include "support/TempHome.h"

namespace journey {

class Desktop;

class ClientProcess {
 public:
  ClientProcess(const Desktop& desktop, std::string home);
  ~ClientProcess();
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  // Starts Orvanemgr with these arguments; false when it could not be started. Its output
  // goes to OutputPath().
  bool Start(const std::vector<std::string>& args = {});
  // "NAME=value" settings the next starts give the client beside the desktop's own.
  void AddEnvironment(const std::string& assignment) { environment_.push_back(assignment); }
  // The next starts run the client bound by file permissions as a user's client is, also
  // when the journeys run as root: without the capabilities that pass over them.
  void ObeyPermissions() { obeyPermissions_ = true; }
  // The next starts run the client as the user uid (its real and effective ids, no other
  // groups) in a session without a private runtime folder (ssh, cron, "su -"): neither
  // ORVANEMGR_HOME nor XDG_RUNTIME_DIR is set, so that its runtime folder is one in /tmp, and
  // variables ("NAME=value": HOME and the XDG folders) name its per-user folders.
  void RunAs(uid_t uid, std::vector<std::string> variables) {
    user_ = uid;
    userVariables_ = std::move(variables);
  }
  // The next starts run the client under this program with its arguments before the
  // client's path (a heap profiler: {"heaptrack", "-o", "FILE"}); Pid() is then the
  // launcher's, and the client is the process of the home named Orvanemgr.
  void RunUnder(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }
  pid_t Pid() const { return pid_; }
  // True once the process started last has ended (within bound, longer in sanitizer trees:
  // support::Scaled); it is reaped then.
  bool WaitForExit(std::chrono::milliseconds bound, int* exitCode = nullptr);
  // Ends it (SIGTERM, a bounded wait, then SIGKILL).
  void Stop();
  // How the process started last ended, without reaping it ("" while it runs).
  std::string HowItEnded() const;

  // Every process (ours or not) that runs with this client's home (or was started by RunAs
  // for it): the client and anything it started.
  std::vector<pid_t> ProcessesOfHome() const;
  // Runs a program of the program folder beside the client, as another program of the same
  // user's session (the client's home and display), and waits for it to end.
  support::ProgramRun RunBeside(const std::string& program, const std::vector<std::string>& args) const;
  // Runs argv (a program by path) as the user's desktop runs it for the client's user: the
  // client's home and display, the recording xdg-open first in PATH, and the user's own
  // folders (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME) in the home's "user" folder; input goes
  // to its standard input.
  support::ProgramRun RunInSession(const std::vector<std::string>& argv, const std::string& input = {}) const;
  // The same without waiting: its output goes to log; the pid (the caller reaps it), or -1.
  pid_t StartInSession(const std::vector<std::string>& argv, const std::string& log) const;
  // Ends every process of this client's home (SIGTERM, a bounded wait, then SIGKILL).
  void StopAllOfHome();
  // The arguments the client gave xdg-open, one call a line.
  std::vector<std::string> OpenedByDesktop() const;
  // The same calls whole: arguments, environment and the page a first argument named.
  std::vector<support::OpenerCall> OpenerCalls() const;
  std::string OutputPath() const { return scratch_.File("client.log"); }
  // The last lines of the file manager's own log (Mgr.log in the home's log folder), its
  // bytes un-swapped; what it wrote in its last five seconds may not be there yet.
  std::string ModuleLogTail(std::size_t lines) const { return LogTail("Mgr.log", lines); }
  // The same of another log file of the home's log folder.
  std::string LogTail(const std::string& name, std::size_t lines) const;

 private:
  std::vector<std::string> SessionCommand(const std::vector<std::string>& argv) const;

  const Desktop& desktop_;
  std::string home_;
  support::TempDir scratch_;
  pid_t pid_ = -1;
  std::vector<std::string> environment_;
  bool obeyPermissions_ = false;
  uid_t user_ = 0;  // 0: as ourselves, with the home as ORVANEMGR_HOME
  std::vector<std::string> userVariables_;
  std::vector<std::string> launcher_;
};

}  // namespace journey
