// Processor time of the idle client: the assembled client Orvanemgr on an Xvfb screen (under
// openbox when it is installed, with trayer's system tray docked at the top, as a desktop
// shows one), against the emulator with the demo cloud, over an idle stretch in the log-in
// window, in the main window after the sign-in and hidden in the tray, its icon docked in
// trayer; beside it, on the same screen, a bare Qt window and one with a focused line edit
// (whose caret blinks, as the log-in window's does). Prints, per phase, the processor seconds per
// idle minute (the threads' exact run time), the share of one core and the wake-ups a second
// (the threads' voluntary context switches), each for the whole stretch and as min / median /
// max over its windows; the process's user and system time (sampled per clock tick, for
// comparison) and the busiest threads.
//
//   bench_idle [--seconds=N] [--settle=N] [--windows=N] [--client=PATH]
//   (defaults: 60 s measured per phase in 6 windows, after 20 s for the phase to settle; the
//   Orvanemgr of this program's folder: another, with its own program folder, compares a
//   build before a change with one after it on the same screen and emulator).
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BareWindow.h"
#include "BenchOptions.h"
#include "ProcessCost.h"
#include "Spread.h"
#include "ThreadCpu.h"
#include "plat/Folders.h"
#include "support/Emulator.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"
#include "support/Xvfb.h"

extern char** environ;

namespace {

constexpr char kClientTitle[] = "^Tessaly管家$";
constexpr char kTrayTitle[] = "^panel$";  // trayer's panel, which holds the docked icons
constexpr int kMainWidth = 900;  // the main form's width (skin/UISkin/MainFrameDUI.xml)
constexpr int kShownThreads = 10;

// A process started without a shell, its output in a log file; -1 when it did not start.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started ? pid : -1;
}

// Stops the child with the object.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& log) : pid_(Spawn(argv, log)) {}
  ~Child() {
    if (pid_ > 0) support::StopChild(pid_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};

struct Window {
  std::string id;
  int x = 0, y = 0, width = 0, height = 0;
};

// The screen's visible windows of a title, through xdotool.
class Screen {
 public:
  Screen(const support::Xvfb& xvfb, std::string log) : xvfb_(xvfb), log_(std::move(log)) {}

  std::vector<Window> Windows(const std::string& title) const {
    std::string ids;
    if (!xvfb_.XdoTool({"search", "--onlyvisible", "--name", title}, log_, &ids)) return {};
    std::vector<Window> windows;
    std::istringstream lines(ids);
    for (std::string id; std::getline(lines, id);) {
      std::string shell;
      if (!xvfb_.XdoTool({"getwindowgeometry", "--shell", id}, log_, &shell)) continue;
      Window w{id};
      std::istringstream fields(shell);
      for (std::string line; std::getline(fields, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") w.x = value;
        if (key == "Y") w.y = value;
        if (key == "WIDTH") w.width = value;
        if (key == "HEIGHT") w.height = value;
      }
      windows.push_back(w);
    }
    return windows;
  }

  // The first window of the title that fits, once there is one (at most seconds).
  std::optional<Window> WaitFor(const std::string& title, const std::function<bool(const Window&)>& fits,
                                int seconds = 120) const {
    std::optional<Window> found;
    WaitUntil(
        [&] {
          for (const Window& w : Windows(title)) {
            if (fits(w)) found = w;
          }
          return found.has_value();
        },
        seconds);
    return found;
  }

  // Looks every 250 ms until done() holds; false after seconds.
  static bool WaitUntil(const std::function<bool()>& done, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return true;
  }

  bool Do(const std::vector<std::string>& args) const { return xvfb_.XdoTool(args, log_); }

 private:
  const support::Xvfb& xvfb_;
  std::string log_;
};

// The centre of a named button of a staged skin form, relative to its window; nullopt when
// the form or the button is not found.
std::optional<std::pair<int, int>> ButtonCentre(const std::string& form, const std::string& name) {
  const std::string text = support::ReadFile(plat::JoinPath(plat::ProgramDir(), form));
  const std::size_t at = text.find("name=\"" + name + "\"");
  const std::size_t rect = text.find("rect=\"", at);
  if (at == std::string::npos || rect == std::string::npos) return std::nullopt;
  int left = 0, top = 0, right = 0, bottom = 0;
  if (std::sscanf(text.c_str() + rect + 6, "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4) return std::nullopt;
  return std::make_pair((left + right) / 2, (top + bottom) / 2);
}

struct Phase {
  std::string name;
  double seconds = 0;
  double cpu = 0;      // user + system time of the process (clock ticks, sampled)
  double run = 0;      // the threads' run time (exact)
  double wakes = 0;    // the threads' wake-ups
  std::vector<double> windowRun;    // seconds per minute of each window
  std::vector<double> windowWakes;  // wake-ups a second of each window
  std::vector<idlebench::ThreadShare> threads;
};

// The stretch in windows: each window's figures, then the whole stretch's.
Phase Measure(const std::string& name, pid_t pid, int settle, int seconds, int windows) {
  std::this_thread::sleep_for(std::chrono::seconds(settle));
  const idlebench::ProcessTicks before = idlebench::ReadThreadTicks(pid);
  const double cpu = bench::ProcessCpu(pid);
  const auto start = std::chrono::steady_clock::now();
  Phase phase{name, 0, 0, 0, 0, {}, {}, {}};
  idlebench::ProcessTicks last = before;
  auto lastTime = start;
  for (int window = 1; window <= windows; ++window) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(1000LL * seconds * window / windows));
    const idlebench::ProcessTicks now = idlebench::ReadThreadTicks(pid);
    const auto nowTime = std::chrono::steady_clock::now();
    const double span = std::chrono::duration<double>(nowTime - lastTime).count();
    phase.windowRun.push_back(idlebench::TotalSeconds(last, now) * 60.0 / span);
    phase.windowWakes.push_back(static_cast<double>(idlebench::TotalWakes(last, now)) / span);
    last = now;
    lastTime = nowTime;
  }
  phase.seconds = bench::SecondsSince(start);
  phase.cpu = bench::ProcessCpu(pid) - cpu;
  phase.run = idlebench::TotalSeconds(before, last);
  phase.wakes = static_cast<double>(idlebench::TotalWakes(before, last));
  phase.threads = idlebench::Busiest(before, last);
  return phase;
}

void Print(const Phase& phase) {
  std::printf("%-28s %8.3f s per idle minute  %6.3f %% of one core  %6.2f wake-ups a second  (user+sys %.3f s)\n",
              phase.name.c_str(), phase.run * 60.0 / phase.seconds, 100.0 * phase.run / phase.seconds,
              phase.wakes / phase.seconds, phase.cpu * 60.0 / phase.seconds);
  std::printf("    %zu windows, min / median / max: %s s per minute, %s wake-ups a second\n", phase.windowRun.size(),
              bench::SpreadText(bench::SpreadOf(phase.windowRun), 3).c_str(),
              bench::SpreadText(bench::SpreadOf(phase.windowWakes), 2).c_str());
  const std::size_t shown = std::min<std::size_t>(phase.threads.size(), kShownThreads);
  for (std::size_t i = 0; i < shown; ++i) {
    std::printf("    %-16s %8.3f s  %6.2f wake-ups a second\n", phase.threads[i].name.c_str(),
                phase.threads[i].seconds * 60.0 / phase.seconds,
                static_cast<double>(phase.threads[i].wakes) / phase.seconds);
  }
  std::fflush(stdout);
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "bench_idle: %s\n", why.c_str());
  return 1;
}

// The bare Qt windows, one after the other, on the same screen.
void MeasureBareWindows(const support::Xvfb& xvfb, const Screen& screen, const support::TempDir& work, int settle,
                        int seconds, int windows) {
  const std::string self = plat::JoinPath(plat::ProgramDir(), "bench_idle");
  for (const char* mode : {"--bare-window", "--bare-edit"}) {
    Child bare({"env", "DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", self, mode}, work.File("bare.log"));
    if (bare.Pid() <= 0 || !screen.WaitFor("^bare$", [](const Window&) { return true; }, 60)) {
      std::fprintf(stderr, "bench_idle: the bare window (%s) did not show\n", mode);
      continue;
    }
    Print(Measure(std::string("bare Qt window") + (std::strcmp(mode, "--bare-edit") == 0 ? ", line edit" : ""),
                  bare.Pid(), settle, seconds, windows));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return idlebench::RunBareWindow(argc, argv, false);
  if (argc > 1 && std::strcmp(argv[1], "--bare-edit") == 0) return idlebench::RunBareWindow(argc, argv, true);
  const int seconds = static_cast<int>(bench::TakeOption(argc, argv, "--seconds=", 60));
  const int settle = static_cast<int>(bench::TakeOption(argc, argv, "--settle=", 20));
  const int windows = std::max(1, static_cast<int>(bench::TakeOption(argc, argv, "--windows=", 6)));
  std::string program = plat::JoinPath(plat::ProgramDir(), "Orvanemgr");
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--client=", 9) == 0) program = argv[i] + 9;
  }

  support::Xvfb xvfb("1280x1024x24");
  if (!xvfb.Up()) return Fail("Xvfb did not start");
  support::TempDir work;
  const Screen screen(xvfb, work.File("xdotool.log"));
  std::optional<Child> windowManager;
  if (support::OnPath("openbox")) windowManager.emplace(std::vector<std::string>{"env", "DISPLAY=" + xvfb.Display(), "openbox"}, work.File("openbox.log"));
  if (!support::OnPath("trayer")) return Fail("trayer is not installed (scripts/deps installs it)");
  // The monitor by name: on Xvfb, trayer's default (monitor 0) leaves the panel unmade.
  const Child tray({"env", "DISPLAY=" + xvfb.Display(), "trayer", "--monitor", "primary", "--edge", "top", "--align",
                    "right", "--widthtype", "request", "--height", "24"},
                   work.File("trayer.log"));
  const auto anyWindow = [](const Window&) { return true; };
  if (tray.Pid() <= 0 || !screen.WaitFor(kTrayTitle, anyWindow, 60)) {
    return Fail("the tray (trayer) did not show");
  }

  const std::string home = work.File("client");
  support::Emulator::Options options;
  options.clientHome = home;
  options.rememberDemo = true;
  support::Emulator emulator(options);
  if (!emulator.Running()) return Fail("the emulator did not start: " + emulator.Error());

  std::ifstream load("/proc/loadavg");
  std::string loadLine;
  std::getline(load, loadLine);
  std::printf("idle client against a bare Qt window: %d s measured per phase in %d windows after %d s settling, load %s\n",
              seconds, windows, settle, loadLine.c_str());
  std::printf("client: %s\n", program.c_str());
  MeasureBareWindows(xvfb, screen, work, settle, seconds, windows);

  Child client({"env", "DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", "ORVANEMGR_HOME=" + home, program},
               work.File("client.log"));
  const std::optional<Window> login = screen.WaitFor(kClientTitle, [](const Window&) { return true; });
  if (client.Pid() <= 0 || !login) return Fail("no log-in window");
  Print(Measure("client, log-in window", client.Pid(), settle, seconds, windows));

  screen.Do({"windowactivate", "--sync", login->id});
  screen.Do({"type", "--delay", "50", emulator.DemoPassword()});
  screen.Do({"key", "Return"});
  const std::optional<Window> main = screen.WaitFor(kClientTitle, [](const Window& w) { return w.width == kMainWidth; });
  if (!main) return Fail("no main window after the sign-in");
  Print(Measure("client, main window", client.Pid(), settle, seconds, windows));

  const std::optional<std::pair<int, int>> close = ButtonCentre("UISkin/MainFrameDUI.xml", "CloseBtn");
  if (!close) return Fail("the main form's close button is not in the staged skin");
  screen.Do({"mousemove", std::to_string(main->x + close->first), std::to_string(main->y + close->second), "click", "1"});
  screen.Do({"mousemove", "0", "0"});
  const bool hidden = Screen::WaitUntil([&] {
    const std::vector<Window> shown = screen.Windows(kClientTitle);
    return std::none_of(shown.begin(), shown.end(), [](const Window& w) { return w.width == kMainWidth; });
  });
  if (!hidden) return Fail("the main window did not go to the tray");
  Print(Measure("client, in the tray", client.Pid(), settle, seconds, windows));
  return 0;
}
