/*
 * Starts programs either as the current user or, from a root process, as the user who invoked it.
 * FindInvokingUser names that user, UserLaunch prepares arguments, environment and groups before
 * the fork, and BecomeUserAndExec gives up root in the child and runs the program. StartAsUser
 * detaches the program through a second fork, while RunAsUser keeps it as a child and waits.
 * StartAsStandardUser and StartProcess choose between these ways by effective uid and, for the
 * latter, by mode.
 */
#include "Launch/StartProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "plat/Process.h"

extern char** environ;

namespace {

constexpr char kSetupSwitch[] = "/SETUPEXCUTE";

// The whole value must be a number: "1000" gives 1000, while "1000x" and an empty value give
// nothing.
std::optional<uid_t> EnvId(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long id = std::strtoul(value, &end, 10);
  if (*end != '\0') return std::nullopt;
  return static_cast<uid_t>(id);
}

std::vector<std::string> OurEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

bool DropsOut(const std::string& name) {
  static const std::set<std::string> kRootOnly = {"HOME", "USER", "LOGNAME", "SHELL", "MAIL", "XDG_RUNTIME_DIR",
                                                  "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                  "XDG_STATE_HOME", "PKEXEC_UID", "ORVANEMGR_HOME"};
  return kRootOnly.count(name) != 0 || name.starts_with("SUDO_");
}

// The child's part: nothing but async-signal-safe calls between fork and exec. Standard
// error stays ours when keepErrors is set.
[[noreturn]] void BecomeUserAndExec(const InvokingUser& user, const std::vector<gid_t>& groups, char* const* argv,
                                    char* const* envp, bool keepErrors) {
  ::setsid();
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    if (!keepErrors) ::dup2(null, 2);
  }
  // The order is fixed: once the uid is given up, the process may no longer change its groups or
  // gid.
  if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(126);
  // This setuid(0) has to fail; if it works, root was not given up for good and the program must
  // not run.
  if (::setuid(0) == 0 || ::geteuid() == 0) ::_exit(126);
  // The home folder is entered with the user's own rights, and "/" stands in when that fails.
  if (::chdir(user.home.c_str()) != 0 && ::chdir("/") != 0) ::_exit(126);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// The user's groups, read before the fork (the child may only make system calls).
std::vector<gid_t> GroupsOf(const InvokingUser& user) {
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // When the array is too small, getgrouplist fails and puts the needed number in count, which
  // sizes the second try. If that fails too, the user keeps only the primary group.
  if (::getgrouplist(user.name.c_str(), user.gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(user.name.c_str(), user.gid, groups.data(), &count) < 0) return {user.gid};
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

// The pointers lead into texts, which must outlive them unchanged; execve needs the null at the
// end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::optional<InvokingUser> FindInvokingUser() {
  if (::geteuid() != 0) return std::nullopt;
  std::optional<uid_t> uid = EnvId("SUDO_UID");
  if (!uid) uid = EnvId("PKEXEC_UID");
  // Uid 0 here means that root itself called sudo or pkexec, so there is no other user to act for.
  if (!uid || *uid == 0) return std::nullopt;
  const passwd* entry = ::getpwuid(*uid);
  if (entry == nullptr) return std::nullopt;
  // getpwuid returns storage that a later call may overwrite, so the fields are copied.
  InvokingUser user;
  user.uid = entry->pw_uid;
  user.gid = entry->pw_gid;
  user.name = entry->pw_name;
  user.home = entry->pw_dir != nullptr ? entry->pw_dir : "/";
  user.shell = entry->pw_shell != nullptr ? entry->pw_shell : "/bin/sh";
  return user;
}

std::vector<std::string> UserEnvironment(const InvokingUser& user, const std::vector<std::string>& ours) {
  std::vector<std::string> result;
  for (const std::string& entry : ours) {
    const std::size_t eq = entry.find('=');
    // Root's HOME and the like go before the user's are added, so the program does not find two
    // values for one name.
    if (eq == std::string::npos || DropsOut(entry.substr(0, eq))) continue;
    result.push_back(entry);
  }
  result.push_back("HOME=" + user.home);
  result.push_back("USER=" + user.name);
  result.push_back("LOGNAME=" + user.name);
  result.push_back("SHELL=" + user.shell);
  const std::string runtime = "/run/user/" + std::to_string(user.uid);
  struct stat st {};
  // For uid 1000 this is /run/user/1000, passed on only when that user owns it.
  if (::stat(runtime.c_str(), &st) == 0 && st.st_uid == user.uid) result.push_back("XDG_RUNTIME_DIR=" + runtime);
  return result;
}

namespace {

// What a child needs to become the user and run a program, made before the fork.
class UserLaunch {
 public:
  // All memory is allocated here, before the fork. The member order counts: argp_ and envp_ are
  // built from args_ and env_, so those must be declared first.
  UserLaunch(const InvokingUser& user, const std::vector<std::string>& argv)
      : user_(user),
        args_(argv),
        env_(UserEnvironment(user, OurEnvironment())),
        argp_(Pointers(args_)),
        envp_(Pointers(env_)),
        groups_(GroupsOf(user)) {}
  // A copy's pointers would still lead into the strings of the original.
  UserLaunch(const UserLaunch&) = delete;
  UserLaunch& operator=(const UserLaunch&) = delete;

  // In the forked child.
  [[noreturn]] void Exec(bool keepErrors) { BecomeUserAndExec(user_, groups_, argp_.data(), envp_.data(), keepErrors); }

 private:
  // Held by reference, so the user must outlive the launch.
  const InvokingUser& user_;
  std::vector<std::string> args_;
  std::vector<std::string> env_;
  std::vector<char*> argp_;  // into args_
  std::vector<char*> envp_;  // into env_
  const std::vector<gid_t> groups_;
};

// execve does not search PATH, so a bare program name is refused before any fork.
bool AbsoluteProgram(const std::vector<std::string>& argv) {
  return !argv.empty() && !argv[0].empty() && argv[0][0] == '/';
}

}  // namespace

bool StartAsUser(const InvokingUser& user, const std::vector<std::string>& argv) {
  if (!AbsoluteProgram(argv)) return false;
  UserLaunch launch(user, argv);
  const pid_t middle = ::fork();
  if (middle < 0) return false;
  if (middle == 0) {
    // A middle process, so that the client is nobody's child here and is never reaped by us.
    const pid_t child = ::fork();
    if (child == 0) launch.Exec(false);
    ::_exit(child > 0 ? 0 : 1);
  }
  int status = 0;
  // A signal can interrupt the wait; it is repeated so that the middle process is reaped and its
  // status is known.
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit code 0 tells that the second fork worked.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunAsUser(const InvokingUser& user, const std::vector<std::string>& argv, unsigned ms) {
  if (!AbsoluteProgram(argv)) return false;
  UserLaunch launch(user, argv);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) launch.Exec(true);
  int status = -1;
  if (plat::WaitProcess(child, ms, &status) != plat::WAIT_OBJECT_0) {
    ::kill(child, SIGKILL);
    // The killed child still has to be reaped, or it would stay as a zombie.
    plat::WaitProcess(child, plat::INFINITE, nullptr);
    return false;
  }
  return status == 0;
}

bool ShellStartClient(const std::string& clientPath) {
  // Root is refused here as well, since this function can be called directly.
  if (clientPath.empty() || ::geteuid() == 0) return false;
  return plat::StartDetached({clientPath, kSetupSwitch}) == plat::ERROR_SUCCESS;
}

bool StartAsStandardUser(const std::string& clientPath) {
  if (clientPath.empty()) return false;
  if (::geteuid() != 0) return ShellStartClient(clientPath);
  const std::optional<InvokingUser> user = FindInvokingUser();
  return user && StartAsUser(*user, {clientPath, kSetupSwitch});
}

bool StartProcess(pid_t* pid, const std::vector<std::string>& argv, const std::string& mode) {
  // Cleared first, so a failed or detached start leaves 0.
  if (pid != nullptr) *pid = 0;
  if (argv.empty() || argv[0].empty()) return false;
  // This child is the caller's to wait for, so a start without a place for its pid is refused.
  if (mode.empty()) return pid != nullptr && plat::Spawn({argv, {}, {}}, pid) == plat::ERROR_SUCCESS;
  if (::geteuid() != 0) return plat::StartDetached(argv) == plat::ERROR_SUCCESS;
  const std::optional<InvokingUser> user = FindInvokingUser();
  return user && StartAsUser(*user, argv);
}
