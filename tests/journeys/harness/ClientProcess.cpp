/*
 * Builds one command line that wraps the client in `env` and, where asked, `setpriv` and a
 * launcher, then tracks the process it starts by a single pid. The settings made before Start()
 * only shape that command line, so they act on later starts alone. A pid_ of -1 means there is
 * nothing to wait for, and both WaitForExit() and Stop() put it back to that. Processes the client
 * leaves behind are found by the home named in their environment, not by pid.
 */
#include "ClientProcess.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Desktop.h"
#include "Processes.h"
#include "plat/Folders.h"
#include "plat/Process.h"
#include "support/RecordingBrowser.h"
#include "support/ServerProcess.h"
#include "support/WaitScale.h"

namespace journey {

namespace {

constexpr plat::DWORD kStopWaitMs = 15000;
// Marks the processes that RunAs starts for a home, which they do not name in ORVANEMGR_HOME.
constexpr char kRunAsMark[] = "ORVANEMGR_JOURNEY_HOME=";

}  // namespace

// The opener is written into a folder of its own because Start() and SessionCommand() put that
// folder first in PATH, where a lookup of `xdg-open` finds it before the system's. The desktop is
// kept by reference and has to outlive this object.
ClientProcess::ClientProcess(const Desktop& desktop, std::string home) : desktop_(desktop), home_(std::move(home)) {
  ::mkdir(scratch_.File("bin").c_str(), 0755);
  support::WriteRecordingOpener(scratch_.File("bin/xdg-open"), scratch_.File("opener"), scratch_.File("opened.txt"));
}

// The body runs before the members are destroyed, so the client has been stopped by the time
// scratch_, which holds its opener and its output, goes away.
ClientProcess::~ClientProcess() { Stop(); }

bool ClientProcess::Start(const std::vector<std::string>& args) {
  const char* path = std::getenv("PATH");
  // The program's path stays last until the arguments are added, so each insert at end() - 1 lands
  // before it, among the assignments. `env` applies them from left to right: a name given through
  // AddEnvironment() overrides the same name set here.
  std::vector<std::string> argv = {"env",
                                   desktop_.DisplayVariable(),
                                   "QT_QPA_PLATFORM=xcb",
                                   "ORVANEMGR_HOME=" + (user_ != 0 ? std::string() : home_),
                                   "PATH=" + scratch_.File("bin") + ":" + (path ? path : "/usr/bin:/bin"),
                                   plat::JoinPath(plat::ProgramDir(), "Orvanemgr")};
  if (!desktop_.SoundVariable().empty()) argv.insert(argv.end() - 1, desktop_.SoundVariable());
  argv.insert(argv.end() - 1, environment_.begin(), environment_.end());
  if (user_ != 0) {
    argv.insert(argv.end() - 1, {"XDG_RUNTIME_DIR=", kRunAsMark + home_});
    argv.insert(argv.end() - 1, userVariables_.begin(), userVariables_.end());
    const std::string id = std::to_string(user_);
    // This goes before `env`, so the user change is done before the assignments and the client.
    argv.insert(argv.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"});
  }
  // The launcher follows the last NAME=value word, since `env` takes the first word without "=" as
  // the program to run.
  argv.insert(argv.end() - 1, launcher_.begin(), launcher_.end());
  argv.insert(argv.end(), args.begin(), args.end());
  // Root regains capabilities at exec unless the bounding set lacks them. Shrinking that set needs
  // privilege, so this `setpriv` is outermost and runs before the one that gives up root.
  if (obeyPermissions_ && ::geteuid() == 0) {
    argv.insert(argv.begin(), {"setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner"});
  }
  pid_ = SpawnWithLog(argv, OutputPath());
  return pid_ > 0;
}

bool ClientProcess::WaitForExit(std::chrono::milliseconds bound, int* exitCode) {
  // With nothing running the answer is true at once, and exitCode is left untouched.
  if (pid_ <= 0) return true;
  const auto scaled = static_cast<plat::DWORD>(support::Scaled(bound).count());
  if (plat::WaitProcess(pid_, scaled, exitCode) != plat::WAIT_OBJECT_0) return false;
  // The pid is reaped now and the system may give it to another process, so it must not be
  // signalled later.
  pid_ = -1;
  return true;
}

void ClientProcess::Stop() {
  if (pid_ > 0) support::StopChild(pid_);
  pid_ = -1;
}

std::string ClientProcess::HowItEnded() const {
  siginfo_t info{};
  // WNOWAIT leaves the child to be reaped by WaitForExit() or Stop(). With WNOHANG a child that
  // still runs also gives 0, and only the si_pid left at zero tells it apart.
  if (pid_ <= 0 || ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
    return {};
  if (info.si_code == CLD_EXITED) return "it exited with code " + std::to_string(info.si_status);
  return "it was ended by signal " + std::to_string(info.si_status) + " (" + ::strsignal(info.si_status) + ")";
}

std::vector<pid_t> ClientProcess::ProcessesOfHome() const {
  std::vector<pid_t> pids = ProcessesWithEnvironment("ORVANEMGR_HOME=" + home_);
  const std::vector<pid_t> runAs = ProcessesWithEnvironment(kRunAsMark + home_);
  pids.insert(pids.end(), runAs.begin(), runAs.end());
  return pids;
}

support::ProgramRun ClientProcess::RunBeside(const std::string& program, const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"env", desktop_.DisplayVariable(), "ORVANEMGR_HOME=" + home_,
                                   plat::JoinPath(plat::ProgramDir(), program)};
  argv.insert(argv.end(), args.begin(), args.end());
  return support::RunProgram(argv);
}

std::vector<std::string> ClientProcess::SessionCommand(const std::vector<std::string>& argv) const {
  const char* path = std::getenv("PATH");
  const std::string user = home_ + "/user";
  std::vector<std::string> command = {"env",
                                      "-u",
                                      "XDG_CURRENT_DESKTOP",
                                      desktop_.DisplayVariable(),
                                      "QT_QPA_PLATFORM=xcb",
                                      "ORVANEMGR_HOME=" + home_,
                                      "HOME=" + user,
                                      "XDG_DATA_HOME=" + user + "/.local/share",
                                      "XDG_CONFIG_HOME=" + user + "/.config",
                                      "PATH=" + scratch_.File("bin") + ":" + (path ? path : "/usr/bin:/bin")};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

support::ProgramRun ClientProcess::RunInSession(const std::vector<std::string>& argv, const std::string& input) const {
  return support::RunProgram(SessionCommand(argv), input);
}

pid_t ClientProcess::StartInSession(const std::vector<std::string>& argv, const std::string& log) const {
  return SpawnWithLog(SessionCommand(argv), log);
}

void ClientProcess::StopAllOfHome() {
  // The client goes first, so that the list taken next holds what outlived it. That list is read
  // once, and its processes are ended one after another, each with its own wait.
  Stop();
  for (pid_t pid : ProcessesOfHome()) {
    ::kill(pid, SIGTERM);
    const auto scaled = static_cast<plat::DWORD>(support::Scaled(std::chrono::milliseconds(kStopWaitMs)).count());
    if (plat::WaitProcess(pid, scaled, nullptr) != plat::WAIT_OBJECT_0) ::kill(pid, SIGKILL);
  }
}

std::vector<std::string> ClientProcess::OpenedByDesktop() const {
  std::vector<std::string> calls;
  std::stringstream lines(support::ReadFile(scratch_.File("opened.txt")));
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  return calls;
}

std::vector<support::OpenerCall> ClientProcess::OpenerCalls() const {
  return support::RecordedOpenerCalls(scratch_.File("opener"));
}

std::string ClientProcess::LogTail(const std::string& name, std::size_t lines) const {
  std::string text = support::ReadFile(home_ + "/data/log/" + name);
  // The log swaps the halves of every byte.
  for (char& c : text) {
    // Unsigned, so that the shift brings in no sign bits: a stored 0x14 becomes 0x41, the letter
    // A.
    const auto byte = static_cast<unsigned char>(c);
    c = static_cast<char>((byte >> 4) | ((byte & 0x0F) << 4));
  }
  std::size_t start = text.size();
  // Walks back over lines + 1 line ends, as the text's last one closes the last line. With lines =
  // 1, "a\nb\n" gives "\nb\n"; a shorter text comes back whole.
  for (std::size_t found = 0; start > 0 && found <= lines;) {
    --start;
    if (text[start] == '\n') ++found;
  }
  return text.substr(start);
}

}  // namespace journey
