#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace support {

// A server program a test runs: spawned (no shell) with stdout and stderr in a log file,
// ready once its port accepts a connection, stopped with SIGTERM, a bounded wait, then
// SIGKILL.
class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // True once the program answers on 127.0.0.1:port (at most 15 s); otherwise error says
  // why and the program is stopped.
  bool Start(const std::vector<std::string>& argv, const std::string& logPath, int port, std::string& error);
  // The exit status as waitpid reports it; -1 when it had to be killed or was not running.
  int Stop();
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  bool WaitUntilAnswering(int port, std::string& error);

  pid_t pid_ = -1;
};

// Ends a child process: SIGTERM, a bounded wait, then SIGKILL. Its exit status as waitpid
// reports it; -1 when it had to be killed.
int StopChild(pid_t pid);

// A loopback port that was free a moment ago, outside the range the system hands out for
// outgoing connections when it can; 0 when none could be had.
int FreeLoopbackPort();

// Runs a tool to its end (at most 60 s) with its output appended to logPath; true when it
// exits 0.
bool RunTool(const std::vector<std::string>& argv, const std::string& logPath);
// The same with outputPath emptied first: what this run of the tool printed; nothing when it
// did not exit 0.
std::optional<std::string> ToolOutput(const std::vector<std::string>& argv, const std::string& outputPath);

}  // namespace support
