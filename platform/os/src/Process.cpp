#include "plat/Process.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Deadline.h"
#include "SpawnAttributes.h"
#include "plat/LastError.h"
#include "plat/UniqueFd.h"

extern char** environ;

namespace plat {

namespace {

constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

bool ValidEntry(const std::string& entry) {
  std::size_t eq = entry.find('=');
  return eq != std::string::npos && eq > 0 && !HasNul(entry);
}

bool Valid(const SpawnRequest& request) {
  return !request.argv.empty() && !request.argv[0].empty() && std::none_of(request.argv.begin(), request.argv.end(), HasNul) &&
         std::all_of(request.environment.begin(), request.environment.end(), ValidEntry) && !HasNul(request.workingDir);
}

void SetEntry(std::vector<std::string>* env, const std::string& entry) {
  std::erase_if(*env, [&](const std::string& e) { return NameOf(e) == NameOf(entry); });
  env->push_back(entry);
}

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** p = environ; p != nullptr && *p != nullptr; ++p) env.emplace_back(*p);
  for (const std::string& entry : extra) SetEntry(&env, entry);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

bool IsProgram(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A bare name is looked for in the absolute folders of PATH only, never in the current one.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : kDefaultPath;
  while (!folders.empty()) {
    std::string_view folder = folders.substr(0, folders.find(':'));
    folders.remove_prefix(std::min(folders.size(), folder.size() + 1));
    std::string candidate = std::string(folder) + "/" + name;
    if (!folder.empty() && folder[0] == '/' && IsProgram(candidate)) return candidate;
  }
  return {};
}

int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

DWORD WaitReadable(int fd, const detail::Deadline& deadline) {
  int n = detail::PollUntil(fd, POLLIN, deadline);
  if (n < 0) return WAIT_FAILED;
  return n == 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0;
}

void Reap(pid_t pid, int* exitCode) {
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got == pid && exitCode != nullptr) *exitCode = ExitCodeOf(status);
}

void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaults{};
  defaults.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &defaults, nullptr);
}

// Runs in the middle process of a double fork: only async-signal-safe calls from here on.
// quiet gives the program /dev/null for its standard input, output and error and none of
// the other descriptors we hold without close-on-exec.
[[noreturn]] void RunDetachedChild(char* const* argv, char* const* envp, bool quiet) {
  ::setsid();
  if (::fork() == 0) {
    ResetSignals();
    if (quiet) {
      const int null = ::open("/dev/null", O_RDWR);
      for (int fd = 0; fd <= 2 && null >= 0; ++fd) ::dup2(null, fd);
      ::close_range(3, ~0u, 0);
    }
    ::execve(argv[0], argv, envp);
    ::_exit(127);
  }
  ::_exit(0);
}

// fork and posix_spawn fail with EAGAIN when the system cannot make another process: a
// shortage, not a lock that would block.
DWORD SpawnError(int err) {
  if (err == EAGAIN) return ERROR_NOT_ENOUGH_MEMORY;
  return err == ENOEXEC ? ERROR_INVALID_PARAMETER : WinErrorFromErrno(err);
}

// The middle process starts the program in a new session and exits at once, so the program
// is adopted by init (or a subreaper) and never becomes our zombie.
DWORD SpawnDetached(std::vector<std::string> args, bool quiet) {
  std::vector<char*> argv = Pointers(args);
  pid_t middle = ::fork();
  if (middle < 0) return SpawnError(errno);
  if (middle == 0) RunDetachedChild(argv.data(), environ, quiet);
  Reap(middle, nullptr);
  return ERROR_SUCCESS;
}

constexpr std::size_t kMaxStandardInput = 64 * 1024;

// A pipe whose read end holds text and whose write end is closed already: the reader gets
// the text and then the end. Invalid when the pipe cannot be made or does not take it all.
UniqueFd FilledPipe(const std::string& text) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return UniqueFd();
  UniqueFd reader(fds[0]);
  const UniqueFd writer(fds[1]);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(writer.Get(), text.data() + done, text.size() - done);
    if (n <= 0) return UniqueFd();
    done += static_cast<std::size_t>(n);
  }
  // The child reads with ordinary blocking reads.
  ::fcntl(reader.Get(), F_SETFL, ::fcntl(reader.Get(), F_GETFL) & ~O_NONBLOCK);
  return reader;
}

}  // namespace

DWORD Spawn(const SpawnRequest& request, pid_t* pid) {
  if (!Valid(request)) return ERROR_INVALID_PARAMETER;
  if (request.standardInput && request.standardInput->size() > kMaxStandardInput) return ERROR_INVALID_PARAMETER;
  std::string program = FindProgram(request.argv[0]);
  if (program.empty()) return ERROR_FILE_NOT_FOUND;
  std::vector<std::string> args = request.argv;
  std::vector<std::string> env = MergedEnvironment(request.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  detail::SpawnAttributes attributes(request.workingDir);
  UniqueFd input;
  if (request.standardInput) {
    input = FilledPipe(*request.standardInput);
    if (!input.Valid()) return ERROR_NOT_ENOUGH_MEMORY;
    attributes.SetStandardInput(input.Get());
  }
  pid_t child = 0;
  int err = ::posix_spawn(&child, program.c_str(), attributes.Actions(), attributes.Attributes(), argv.data(), envp.data());
  if (err != 0) return SpawnError(err);
  *pid = child;
  return ERROR_SUCCESS;
}

DWORD WaitProcess(pid_t pid, DWORD ms, int* exitCode) {
  if (pid < 1) return WAIT_FAILED;
  DWORD rc;
  {
    const UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!fd.Valid()) return errno == ESRCH ? WAIT_OBJECT_0 : WAIT_FAILED;
    rc = WaitReadable(fd.Get(), detail::Deadline(ms));
  }
  if (rc == WAIT_OBJECT_0) Reap(pid, exitCode);
  return rc;
}

bool IsProcessAlive(pid_t pid) {
  if (pid < 1) return false;
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == 0;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

DWORD StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return ERROR_INVALID_PARAMETER;
  for (const std::string& text : argv)
    if (HasNul(text)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> args = argv;
  args[0] = FindProgram(argv[0]);
  if (args[0].empty()) return ERROR_FILE_NOT_FOUND;
  return SpawnDetached(std::move(args), true);
}

DWORD OpenWithDefaultApp(const std::string& urlOrPath) {
  if (urlOrPath.empty() || urlOrPath[0] == '-' || HasNul(urlOrPath)) return ERROR_INVALID_PARAMETER;
  std::string program = FindProgram("xdg-open");
  if (program.empty()) return ERROR_FILE_NOT_FOUND;
  return SpawnDetached({program, urlOrPath}, false);
}

}  // namespace plat
