// Start-up to a visible window: the client from its start to the map of its log-in window,
// against two references, each from its start to the map of its one window: a minimal Qt 6
// program (bench_start_window, which links Qt Widgets alone) showing an empty window, and
// the same showing one label with the log-in window's Chinese title, which has to find and
// load a CJK font as the log-in window does. All run on the same Xvfb screen and the same
// D-Bus session bus, the client against the emulator's demo home. Runs alternate (client,
// bare, label, client, …) after one untimed run of each; prints the wall time, the
// processor time (user and system, to the map) and the minor page faults to the map of each
// side as min / median / max, and for each reference the ratio of the medians and the min /
// median / max of the ratios within a round (reference over client: the client's speed as a
// share of the reference's).
//
//   bench_client_start [--runs=N] [--client=PATH] [--no-session-bus]
//   (default 5 runs of each, the Orvanemgr of this program's folder, and a session bus of
//   the bench's own; --no-session-bus runs every side without one)
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "SessionBus.h"
#include "Spread.h"
#include "WindowWatch.h"
#include "plat/Folders.h"
#include "support/Emulator.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"
#include "support/Xvfb.h"

extern char** environ;

namespace {

constexpr char kClientTitle[] = "Tessaly管家";
constexpr int kLogInWidth = 656;
constexpr char kBareTitle[] = "bare";
constexpr int kBareWidth = 400;  // bench_start_window's windows
constexpr char kReference[] = "bench_start_window";
constexpr int kMapTimeoutMs = 60000;

// What the process has used so far: processor time (user and system) in seconds, and
// minor page faults, a count of work (mapped libraries, relocations, memory first touched)
// that the machine's load hardly moves.
struct Use {
  double cpu = 0;
  double minorFaults = 0;
  double libraries = 0;  // shared objects mapped
};

// The shared objects the process has mapped: the distinct files whose name holds ".so".
double LibrariesOf(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos) files.insert(line.substr(path));
  }
  return static_cast<double>(files.size());
}

Use UseOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(line.substr(close + 2));
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
  // minflt, utime and stime are the 8th, 12th and 13th fields after the name
  if (f.size() < 13) return {};
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  return {static_cast<double>(std::stoll(f[11]) + std::stoll(f[12])) / ticks, static_cast<double>(std::stoll(f[7])),
          LibrariesOf(pid)};
}

struct Side {
  const char* name;
  std::vector<std::string> argv;
  std::string title;
  int width;
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> faults;
  std::vector<double> libraries;
};

// One start of the side's program; false when its window was not mapped in time.
bool RunOnce(Side& side, WindowWatch& watch, bool record) {
  std::vector<char*> args;
  for (std::string& a : side.argv) args.push_back(a.data());
  args.push_back(nullptr);
  watch.Arm();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  const bool mapped = watch.WaitForMap(side.title, side.width, kMapTimeoutMs);
  const double wall = bench::SecondsSince(start);
  const Use use = UseOf(pid);
  support::StopChild(pid);
  if (mapped && record) {
    side.wall.push_back(wall);
    side.cpu.push_back(use.cpu);
    side.faults.push_back(use.minorFaults);
    side.libraries.push_back(use.libraries);
  }
  return mapped;
}

void Print(const Side& side) {
  const bench::Spread wall = bench::SpreadOf(side.wall);
  const bench::Spread cpu = bench::SpreadOf(side.cpu);
  const bench::Spread faults = bench::SpreadOf(side.faults);
  std::printf(
      "%-8s wall %.3f / %.3f / %.3f s, processor %.2f / %.2f / %.2f s, minor faults %.0f / %.0f / %.0f, %.0f libraries "
      "mapped (min / median / max of %zu)\n",
      side.name, wall.min, wall.median, wall.max, cpu.min, cpu.median, cpu.max, faults.min, faults.median, faults.max,
      bench::SpreadOf(side.libraries).median, side.wall.size());
}

// The reference's wall time over the client's: of the medians, and within each round.
void PrintRatio(const Side& reference, const Side& client) {
  std::vector<double> rounds;
  for (std::size_t i = 0; i < client.wall.size(); ++i) rounds.push_back(reference.wall[i] / client.wall[i]);
  const bench::Spread round = bench::SpreadOf(rounds);
  std::printf("%s / client: %.2f of the median wall times; within a round %.2f / %.2f / %.2f\n", reference.name,
              bench::SpreadOf(reference.wall).median / bench::SpreadOf(client.wall).median, round.min, round.median,
              round.max);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = static_cast<int>(bench::TakeOption(argc, argv, "--runs=", 5));
  std::string program = plat::JoinPath(plat::ProgramDir(), "Orvanemgr");
  bool sessionBus = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--client=", 9) == 0) program = argv[i] + 9;
    if (std::strcmp(argv[i], "--no-session-bus") == 0) sessionBus = false;
  }

  support::Xvfb xvfb;
  if (!xvfb.Up()) {
    std::fprintf(stderr, "bench_client_start: Xvfb did not start\n");
    return 1;
  }
  support::TempHome home;
  support::Emulator::Options options;
  options.clientHome = home.Path();
  support::Emulator emulator(options);
  if (!emulator.Running()) {
    std::fprintf(stderr, "bench_client_start: emulator: %s\n", emulator.Error().c_str());
    return 1;
  }
  WindowWatch watch(xvfb.Display());
  if (!watch.Connected()) return 1;
  support::TempDir scratch;
  std::unique_ptr<SessionBus> bus;
  if (sessionBus) {
    bus = std::make_unique<SessionBus>(scratch.Path());
    if (bus->Address().empty()) {
      std::fprintf(stderr, "bench_client_start: dbus-daemon did not start a session bus\n");
      return 1;
    }
  }

  // --unset leaves the variable out when there is no bus of the bench's own.
  const std::vector<std::string> env = {
      "env", bus ? "DBUS_SESSION_BUS_ADDRESS=" + bus->Address() : "--unset=DBUS_SESSION_BUS_ADDRESS",
      "DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb"};
  auto command = [&env](std::vector<std::string> tail) {
    std::vector<std::string> line = env;
    line.insert(line.end(), tail.begin(), tail.end());
    return line;
  };
  Side client{"client", command({"ORVANEMGR_HOME=" + home.Path(), program}), kClientTitle, kLogInWidth, {}, {}, {}, {}};
  const std::string reference = plat::JoinPath(plat::ProgramDir(), kReference);
  Side bare{"bare Qt", command({reference, "--bare"}), kBareTitle, kBareWidth, {}, {}, {}, {}};
  Side label{"Qt label", command({reference, "--label"}), kClientTitle, kBareWidth, {}, {}, {}, {}};
  for (int i = 0; i <= runs; ++i) {
    for (Side* side : {&client, &bare, &label}) {
      if (!RunOnce(*side, watch, i > 0)) {
        std::fprintf(stderr, "bench_client_start: no window of %s within %d ms\n", side->name, kMapTimeoutMs);
        return 1;
      }
    }
  }
  std::ifstream load("/proc/loadavg");
  std::string loadLine;
  std::getline(load, loadLine);
  std::printf("start to a mapped window, %s session bus, load %s\n", bus ? "with a" : "without a",
              loadLine.c_str());
  Print(client);
  Print(bare);
  Print(label);
  PrintRatio(bare, client);
  PrintRatio(label, client);
  return 0;
}
