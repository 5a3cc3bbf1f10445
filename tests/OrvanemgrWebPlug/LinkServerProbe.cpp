// The loopback link's server in a process of its own, with few descriptors:
//
//   webplug_link_probe NOFILE PORT LOG [hog]
//
// limits the process to NOFILE descriptors, serves on PORT (published as the link's port)
// and answers each request with its length in bytes; the log goes to LOG. With "hog" it
// then takes every descriptor left until SIGUSR1 gives them back. Runs until SIGTERM; exit
// status 1 when the server did not start on PORT.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Link/CCommunicationServer.h"
#include "Link/PublishedPort.h"
#include "WebPlugLog/CLog.h"
#include "plat/Text.h"

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "hog")) return 2;
  const rlim_t files = std::strtoul(argv[1], nullptr, 10);
  const int port = std::atoi(argv[2]);
  const std::wstring log = plat::FromUtf8(argv[3]);
  CLog::GetInstance(&log);
  // Every thread inherits the mask, so the signal waits for sigwait below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  const rlimit limit{files, files};
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
  publishedport::SetNextPort(port);
  CCommunicationServer server;
  const bool started = server.Init([](std::string_view request) -> std::optional<std::string> {
    return linkframe::IntPayload(static_cast<int>(request.size()));
  });
  if (!started || server.Port() != port) return 1;
  std::vector<int> hogged;
  for (int fd; argc == 5 && (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) hogged.push_back(fd);
  for (int signal = 0; sigwait(&signals, &signal) == 0 && signal != SIGTERM;) {
    for (int fd : hogged) ::close(fd);
    hogged.clear();
  }
  return 0;
}
