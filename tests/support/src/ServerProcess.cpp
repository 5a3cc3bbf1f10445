/*
 * Starts servers and tools as child processes, waits for them and ends them. ServerProcess::Start
 * spawns the server and polls its port until it accepts a connection, exits or runs out of time;
 * Stop ends it and returns its wait status. RunTool and ToolOutput run a program to its end
 * through the same Spawn and WaitExit. FreeLoopbackPort picks a port for a server to bind, but
 * does not reserve it.
 */
#include "support/ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "plat/UniqueFd.h"
#include "support/TempHome.h"

extern char** environ;

namespace support {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kToolTimeout = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool Answers(int port) {
  const plat::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return false;
  sockaddr_in address = Loopback(port);
  return ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
  // posix_spawnp wants writable char pointers, so they point into this copy, which must outlive
  // the call.
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (std::string& arg : args) raw.push_back(arg.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Append keeps the log of earlier attempts. stderr is copied from stdout, so this action must
  // precede the dup2.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit status, or -1 when the process did not end within the time.
int WaitExit(pid_t pid, Clock::duration limit) {
  int status = 0;
  for (auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    // The raw wait status, not the exit code: exit code 1 is 256.
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(kPollInterval);
  }
  return -1;
}

}  // namespace

bool ServerProcess::Start(const std::vector<std::string>& argv, const std::string& logPath, int port,
                          std::string& error) {
  // A server still running from an earlier call would otherwise be lost with its pid.
  Stop();
  pid_ = Spawn(argv, logPath);
  if (pid_ <= 0) {
    error = "cannot start " + argv.front();
    return false;
  }
  if (WaitUntilAnswering(port, error)) return true;
  Stop();
  return false;
}

bool ServerProcess::WaitUntilAnswering(int port, std::string& error) {
  for (auto deadline = Clock::now() + kStartTimeout; Clock::now() < deadline;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Already reaped: Stop must not signal this pid, which the system may reuse.
      pid_ = -1;
      error = "exited with status " + std::to_string(status);
      return false;
    }
    if (Answers(port)) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  // The child still runs here; Start stops it.
  error = "did not answer on port " + std::to_string(port) + " in time";
  return false;
}

int ServerProcess::Stop() {
  if (pid_ <= 0) return -1;
  const int status = StopChild(pid_);
  pid_ = -1;
  return status;
}

int StopChild(pid_t pid) {
  ::kill(pid, SIGTERM);
  const int status = WaitExit(pid, kStopTimeout);
  // The process outlasted the time limit, so it is killed and then reaped, which leaves no zombie.
  // The caller still gets -1.
  if (status < 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return status;
}

// The port bound, 0 when the bind failed; port 0 lets the system choose.
int BindLoopback(int port) {
  const plat::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return 0;
  sockaddr_in address = Loopback(port);
  socklen_t length = sizeof address;
  // getsockname reads back the port chosen for port 0. The socket never listens and closes on
  // return, which frees the port for the server.
  if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// The first port the system hands out for outgoing connections and port-0 binds.
int EphemeralLow() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  int low = 0;
  return range >> low ? low : 0;
}

// Drawn below the ephemeral range, so that neither a client's connection nor a server that
// binds port 0 (in any test running beside this one) takes it before our server binds it.
int FreeLoopbackPort() {
  constexpr int kLowest = 10000;
  const int ceiling = EphemeralLow();
  // Too narrow a span, or an unreadable range (0), falls back to the system's choice. With a low
  // end of 32768, ports from 10000 to 32767 are drawn.
  if (ceiling <= kLowest + 1000) return BindLoopback(0);
  std::random_device seed;
  std::mt19937 draw(seed());
  std::uniform_int_distribution<int> ports(kLowest, ceiling - 1);
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (int port = BindLoopback(ports(draw))) return port;
  }
  return BindLoopback(0);
}

bool RunTool(const std::vector<std::string>& argv, const std::string& logPath) {
  pid_t pid = Spawn(argv, logPath);
  if (pid <= 0) return false;
  int status = WaitExit(pid, kToolTimeout);
  if (status < 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> ToolOutput(const std::vector<std::string>& argv, const std::string& outputPath) {
  ::unlink(outputPath.c_str());
  // Spawn appends, so without the unlink above old output would come first. The file also holds
  // what the tool wrote to stderr.
  if (!RunTool(argv, outputPath)) return std::nullopt;
  return ReadFile(outputPath);
}

}  // namespace support
