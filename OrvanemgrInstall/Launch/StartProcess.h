#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Starting the client and the setup package. The client is never started as root: a
// root installer (run through sudo or pkexec) starts it as the user who invoked it, with
// that user's ids, groups and environment, and without one it starts no client.

// The user a root process was started for: SUDO_UID/SUDO_GID (sudo) or PKEXEC_UID (pkexec),
// when that user exists and is not root. Empty when the process is not root or nobody
// invoked it.
struct InvokingUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string name;
  std::string home;
  std::string shell;
};
std::optional<InvokingUser> FindInvokingUser();

// The environment the client gets as that user: ours without what belongs to root (HOME,
// USER, LOGNAME, SHELL, MAIL, XDG_* folders of root, SUDO_*, PKEXEC_UID), with the user's
// HOME, USER, LOGNAME, SHELL and XDG_RUNTIME_DIR (/run/user/UID when it exists); the
// display variables stay. Entries are "NAME=value".
std::vector<std::string> UserEnvironment(const InvokingUser& user, const std::vector<std::string>& ours);

// Starts argv as that user in a session of its own, detached (stdio on /dev/null): the
// child drops groups, gid and uid before exec and refuses to run if it could regain root.
// False when the program could not be started.
bool StartAsUser(const InvokingUser& user, const std::vector<std::string>& argv);

// Runs argv as that user like StartAsUser, but as our child with our standard error (what it
// tells the user reaches the user), and waits up to ms for it; true when it ended with exit
// code 0.
bool RunAsUser(const InvokingUser& user, const std::vector<std::string>& argv, unsigned ms);

// Way 1: not root, a plain detached start of "<client> /SETUPEXCUTE"; root, the same as
// the invoking user, or nothing without one. True when started.
bool StartAsStandardUser(const std::string& clientPath);
bool ShellStartClient(const std::string& clientPath);

// The program started with argv. mode empty: a plain start as ourselves, our child, *pid
// set (the setup package); otherwise the standard user's start of StartAsStandardUser,
// detached (pid left 0). True when started.
bool StartProcess(pid_t* pid, const std::vector<std::string>& argv, const std::string& mode);
