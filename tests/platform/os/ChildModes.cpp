#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <csignal>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "plat/DataProtection.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/LocalClient.h"
#include "plat/LocalServer.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"
#include "plat/Text.h"
#include "plat/Tick.h"
#include "support/TempHome.h"

// What a child started by StartChild does. Each mode returns the child's exit code; modes
// that hold something sleep until the test kills them.
namespace ostest {

namespace {

using Args = std::vector<std::string>;
using plat::ERROR_SUCCESS;

[[noreturn]] void SleepForever() {
  for (;;) plat::Sleep(1000);
}

// name: creates the mutex owning it, or waits to own it, and holds it.
int HoldMutex(const Args& a) {
  plat::NamedMutex mutex;
  plat::DWORD rc = mutex.Create(a[0], true);
  if (rc != ERROR_SUCCESS && rc != plat::ERROR_ALREADY_EXISTS) return 2;
  if (!mutex.Owned() && mutex.Lock() != plat::WAIT_OBJECT_0) return 3;
  SleepForever();
}

// name: creates the event (or opens it) and holds it.
int HoldEvent(const Args& a) {
  plat::NamedEvent event;
  plat::DWORD rc = event.Create(a[0], false, false);
  if (rc != ERROR_SUCCESS && rc != plat::ERROR_ALREADY_EXISTS) return 2;
  SleepForever();
}

// name delayMs: sets the event once it exists and the delay has passed.
int SetEvent(const Args& a) {
  plat::NamedEvent event;
  if (!WaitUntil([&] { return event.Open(a[0]) == ERROR_SUCCESS; })) return 2;
  plat::Sleep(static_cast<plat::DWORD>(std::stoul(a[1])));
  return event.Set() ? 0 : 3;
}

// name: opens the event, lets this test program trace it, stops, and sets the event once
// the tracer lets it go on. 5 when it cannot be traced.
int SetEventTraced(const Args& a) {
  plat::NamedEvent event;
  if (event.Open(a[0]) != ERROR_SUCCESS) return 2;
  if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return 5;
  ::raise(SIGSTOP);
  return event.Set() ? 0 : 3;
}

// name readyName: sets the ready event, then waits on the other for ever.
int WaitEvent(const Args& a) {
  plat::NamedEvent event;
  plat::NamedEvent ready;
  if (event.Open(a[0]) != ERROR_SUCCESS || ready.Open(a[1]) != ERROR_SUCCESS) return 2;
  ready.Set();
  event.Wait();
  return 0;
}

// args...: writes each argument, the working folder and $ORVANE_CHILD_VALUE, each ended by
// a NUL, to the file $ORVANE_CHILD_OUT.
int PrintArgs(const Args& a) {
  std::string out;
  for (const std::string& arg : a) out += arg + '\0';
  char cwd[4096] = {};
  out += std::string("cwd=") + (::getcwd(cwd, sizeof cwd) ? cwd : "?") + '\0';
  const char* value = std::getenv("ORVANE_CHILD_VALUE");
  out += std::string("value=") + (value ? value : "(unset)") + '\0';
  support::WriteFile(std::getenv("ORVANE_CHILD_OUT"), out);
  return 0;
}

int ExitWith(const Args& a) { return std::stoi(a[0]); }

int SleepMode(const Args&) { SleepForever(); }

// name: serves "echo:<request>" until killed.
int Serve(const Args& a) {
  plat::LocalServer server([](const std::string& request) { return std::optional<std::string>("echo:" + request); });
  if (server.Start(a[0]) != ERROR_SUCCESS) return 2;
  SleepForever();
}

int ServeAsNobody(const Args& a) { return BecomeNobody() ? Serve(a) : 4; }

// socketPath: as the user nobody, sends a request over a plain socket (a LocalClient would
// itself refuse the server). 0 dropped, 1 answered, 2 no connection, 3 neither answered nor
// dropped, 4 could not change user.
int CallAsNobody(const Args& a) {
  if (!BecomeNobody()) return 4;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  a[0].copy(address.sun_path, sizeof address.sun_path - 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 2;
  plat::LocalChannel channel(fd);
  std::string reply;
  plat::DWORD rc = channel.Send("ping", kHangMs);
  if (rc == ERROR_SUCCESS) rc = channel.Receive(&reply, kHangMs);
  if (rc == ERROR_SUCCESS) return 1;
  return rc == plat::ERROR_TIMEOUT ? 3 : 0;
}

// value outFile: writes the protected value.
int Protect(const Args& a) {
  std::string sealed;
  if (plat::ProtectData(a[0], &sealed) != ERROR_SUCCESS) return 2;
  support::WriteFile(a[1], sealed);
  return 0;
}

// Writes a key into an ini file of the runtime folder and creates a named mutex and a
// named event there, then prints the folder on standard output. 0 when all three worked.
int UseRuntime(const Args&) {
  const std::string dir = plat::RuntimeDir();
  const bool written = plat::IniSetString(plat::FromUtf8(dir + "/probe.ini"), L"s", L"k", L"v");
  plat::NamedMutex mutex;
  const plat::DWORD mutexRc = mutex.Create("probe", true);
  plat::NamedEvent event;
  const plat::DWORD eventRc = event.Create("probe", true, false);
  std::fputs(dir.c_str(), stdout);
  return written && mutexRc == ERROR_SUCCESS && eventRc == ERROR_SUCCESS ? 0 : 2;
}

// [go]: prints the runtime folder on standard output and makes nothing in it; with go,
// once the file go exists, which it removes first.
int PrintRuntime(const Args& a) {
  if (!a.empty() && !WaitUntil([&] { return ::unlink(a[0].c_str()) == 0; })) return 2;
  std::fputs(plat::RuntimeDir().c_str(), stdout);
  return 0;
}

// name hold|probe: as a program that runs once: creates the mutex owning it and writes
// "<runtime folder> first" to standard output, or "<runtime folder> second" (exit 3) when
// another process holds it. With hold, a first one keeps it until killed.
int Instance(const Args& a) {
  plat::NamedMutex mutex;
  const plat::DWORD rc = mutex.Create(a[0], true);
  if (rc != ERROR_SUCCESS && rc != plat::ERROR_ALREADY_EXISTS) return 2;
  const bool first = rc == ERROR_SUCCESS;
  std::fputs((plat::RuntimeDir() + (first ? " first\n" : " second\n")).c_str(), stdout);
  std::fflush(stdout);
  if (!first) return 3;
  if (a[1] == "hold") SleepForever();
  return 0;
}

struct Mode {
  std::size_t minArgs;
  int (*run)(const Args&);
};

const std::map<std::string, Mode>& Modes() {
  static const std::map<std::string, Mode> modes = {
      {"hold-mutex", {1, HoldMutex}},   {"hold-event", {1, HoldEvent}},   {"set-event", {2, SetEvent}},
      {"wait-event", {2, WaitEvent}},   {"set-event-traced", {1, SetEventTraced}},   {"print-args", {0, PrintArgs}},
      {"exit", {1, ExitWith}},          {"sleep", {0, SleepMode}},
      {"serve", {1, Serve}},            {"serve-as-nobody", {1, ServeAsNobody}},
      {"call-as-nobody", {1, CallAsNobody}}, {"protect", {2, Protect}},
      {"use-runtime", {0, UseRuntime}},  {"print-runtime", {0, PrintRuntime}},
      {"instance", {2, Instance}},
  };
  return modes;
}

}  // namespace

int RunChildMode(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--child") != 0) return -1;
  auto mode = Modes().find(argv[2]);
  Args args(argv + 3, argv + argc);
  if (mode == Modes().end() || args.size() < mode->second.minArgs) return 100;
  return mode->second.run(args);
}

}  // namespace ostest
