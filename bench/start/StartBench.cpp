// Start-up to a visible window: the client from its start to the map of its log-in window,
// against a bare Qt 6 program from its start to the map of its one window, on the same
// Xvfb screen, the client against the emulator's demo home. Runs alternate (client, bare,
// client, …) after one untimed run of each; prints the wall time and the processor time
// (user and system, to the map) of each side as min / median / max, and the ratio of the
// medians (bare over client: the client's speed as a share of the bare window's).
//
//   bench_client_start [--runs=N] [--client=PATH]
//   (default 5 runs of each, and the Orvanemgr of this program's folder)
//
// For the reference the program runs itself as the child: bench_client_start --bare-window
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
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
constexpr int kBareWidth = 400;
constexpr int kMapTimeoutMs = 60000;

int BareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(kBareTitle);
  window.resize(kBareWidth, 300);
  window.show();
  return QApplication::exec();
}

std::string Self() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return std::string(path, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Processor time (user and system) the process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
  if (f.size() < 13) return 0;  // utime and stime are the 12th and 13th after the name
  return static_cast<double>(std::stoll(f[11]) + std::stoll(f[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Side {
  const char* name;
  std::vector<std::string> argv;
  std::string title;
  int width;
  std::vector<double> wall;
  std::vector<double> cpu;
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
  const double cpu = CpuSeconds(pid);
  support::StopChild(pid);
  if (mapped && record) {
    side.wall.push_back(wall);
    side.cpu.push_back(cpu);
  }
  return mapped;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Print(const Side& side) {
  auto [wallMin, wallMax] = std::minmax_element(side.wall.begin(), side.wall.end());
  auto [cpuMin, cpuMax] = std::minmax_element(side.cpu.begin(), side.cpu.end());
  std::printf("%-7s wall %.3f / %.3f / %.3f s, processor %.2f / %.2f / %.2f s (min / median / max of %zu)\n", side.name,
              *wallMin, Median(side.wall), *wallMax, *cpuMin, Median(side.cpu), *cpuMax, side.wall.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow(argc, argv);
  const int runs = static_cast<int>(bench::TakeOption(argc, argv, "--runs=", 5));
  std::string program = plat::JoinPath(plat::ProgramDir(), "Orvanemgr");
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--client=", 9) == 0) program = argv[i] + 9;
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

  const std::string display = "DISPLAY=" + xvfb.Display();
  Side client{"client",     {"env", display, "QT_QPA_PLATFORM=xcb", "ORVANEMGR_HOME=" + home.Path(), program},
              kClientTitle, kLogInWidth,
              {},           {}};
  Side bare{"bare Qt", {"env", display, "QT_QPA_PLATFORM=xcb", Self(), "--bare-window"}, kBareTitle, kBareWidth, {},
            {}};
  for (int i = 0; i <= runs; ++i) {
    for (Side* side : {&client, &bare}) {
      if (!RunOnce(*side, watch, i > 0)) {
        std::fprintf(stderr, "bench_client_start: no window of %s within %d ms\n", side->name, kMapTimeoutMs);
        return 1;
      }
    }
  }
  std::ifstream load("/proc/loadavg");
  std::string loadLine;
  std::getline(load, loadLine);
  std::printf("start to a mapped window, load %s\n", loadLine.c_str());
  Print(client);
  Print(bare);
  std::printf("bare / client (median wall): %.2f\n", Median(bare.wall) / Median(client.wall));
  return 0;
}
