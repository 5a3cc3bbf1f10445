// Times a download and an upload of the same size through CCurlNetRequest and through the
// curl tool against one emulator in one run, and prints each direction's throughput, the
// client's processor time and context switches, and this process's peak memory. Downloads
// are also timed from their first byte. The sides take turns within each repetition, each
// opening one in turn; every figure is printed as min / median / max over the
// repetitions, each ratio from the runs of one repetition.
//
//   bench_qs_transfer [--size-mib=N] [--repetitions=R] [--https=1]
//   (defaults 1024 MiB, 3 repetitions, plain HTTP; --https=1 over TLS, as the service's
//   transfers go)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "BenchOptions.h"
#include "Spread.h"
#include "Usage.h"
#include "http/curl/CurlNetRequest.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "server/src/task/TaskInfo.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A transfer's whole time, the time from its first body byte (0 when not known), and the
// client's processor time and context switches.
struct Timing {
  bool ok = false;
  double seconds = 0;
  double bodySeconds = 0;
  bench::Usage client;
};

struct Setup {
  support::TempHome home;
  support::TempDir files;
  std::unique_ptr<support::Emulator> emulator;
  std::uint64_t bytes = 0;
  bool https = false;

  std::string Url(const std::string& path) const { return (https ? emulator->HttpsBase() : emulator->HttpBase()) + path; }
  std::string BigUrl() const { return Url("/__test/big/" + std::to_string(bytes)); }
  std::string Source() const { return files.File("source.bin"); }
  std::string Target() const { return files.File("target.bin"); }
};

// Runs one transfer of a task to its end; with watch, notes when its first byte was done
// (polling, which costs the transfer a little).
Timing RunTask(tagTaskInfo& task, int kind, bool watch) {
  Timing timing;
  const Clock::time_point start = Clock::now();
  if (!CCurlNetRequest::sDownLoadOrUpLoadFileEx(&task, kind)) return timing;
  Clock::time_point first{};
  while (watch && first == Clock::time_point{} && !task.WaitFinished(0)) {
    if (task.LockProgress()->nCurPos > 0) first = Clock::now();
    task.UnlockProgress();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  task.WaitFinished(plat::INFINITE);
  timing.seconds = Since(start);
  if (first != Clock::time_point{}) timing.bodySeconds = Since(first);
  timing.ok = task.GetState() == STATUS_SUCC;
  return timing;
}

// Runs curl without a shell, its -w report going to a file; the time from the first byte is
// time_total - time_starttransfer of that report.
Timing RunCurl(const Setup& s, std::vector<std::string> args) {
  const std::string report = s.files.File("curl-report.txt");
  args.insert(args.begin(), {"curl", "-s", "-f", "-w", "%{time_starttransfer} %{time_total}"});
  if (s.https) args.insert(args.begin() + 1, {"--cacert", s.emulator->CaCert()});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Timing timing;
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  int status = 0;
  bool ran = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid;
  posix_spawn_file_actions_destroy(&actions);
  timing.seconds = Since(start);
  double firstByte = 0, total = 0;
  std::ifstream(report) >> firstByte >> total;
  timing.bodySeconds = total - firstByte;
  timing.ok = ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return timing;
}

Timing OursDownload(const Setup& s) {
  std::remove(s.Target().c_str());
  tagTaskInfo task(plat::FromUtf8(s.Target()), 0, 0, 128);
  task.m_strUrl = plat::FromUtf8(s.BigUrl());
  return RunTask(task, TASK_KIND_DOWNLOAD, true);
}

Timing CurlDownload(const Setup& s) {
  std::remove(s.Target().c_str());
  return RunCurl(s, {"-o", s.Target(), s.BigUrl()});
}

// Both uploads send a known length, as the service's upload requests do.
Timing OursUpload(const Setup& s) {
  tagTaskInfo task(plat::FromUtf8(s.Source()), 0, 1, 128);
  task.m_strUrl = plat::FromUtf8(s.Url("/__test/sink"));
  task.m_strHeader = L"Content-Type: application/octet-stream\r\nContent-Length: " + std::to_wstring(s.bytes) + L"\r\n";
  Timing timing = RunTask(task, TASK_KIND_UPLOAD, false);
  s.emulator->Reset();  // each run starts from an empty journal
  return timing;
}

Timing CurlUpload(const Setup& s) {
  Timing timing = RunCurl(s, {"-o", "/dev/null", "-X", "POST", "-H", "Content-Type: application/octet-stream", "-T",
                              s.Source(), s.Url("/__test/sink")});
  s.emulator->Reset();
  return timing;
}

// One side of a direction: ours through this process (the waiting thread left out), or
// the curl tool as a child process.
struct Side {
  std::string name;
  Timing (*run)(const Setup&);
  bool curl;
};

Timing Measure(const Setup& s, const Side& side) {
  const auto usage = [&] { return side.curl ? bench::Usage::Of(RUSAGE_CHILDREN) : bench::Usage::Engine(); };
  const bench::Usage before = usage();
  Timing timing = side.run(s);
  timing.client = usage() - before;
  return timing;
}

using bench::FigureText;
using bench::RatioText;

void PrintDirection(const std::string& direction, const std::vector<Side>& sides,
                    const std::vector<std::vector<Timing>>& runs, double mib) {
  const auto rate = [mib](const Timing& t) { return mib / t.seconds; };
  const auto bodyRate = [mib](const Timing& t) { return t.bodySeconds > 0 ? mib / t.bodySeconds : 0; };
  const bool download = direction == "download";
  std::cout << direction << " of " << mib << " MiB (min / median / max of " << runs[0].size() << " repetitions)\n";
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const std::vector<Timing>& r = runs[i];
    std::cout << "  " << sides[i].name << ": " << FigureText(r, 0, rate) << " MiB/s (scatter " << std::fixed
              << std::setprecision(0) << bench::ScatterPercent(bench::SpreadOf(r, rate)) << " %)";
    if (download) std::cout << ", from the first byte " << FigureText(r, 0, bodyRate) << " MiB/s";
    std::cout << "\n    client CPU " << FigureText(r, 2, [](const Timing& t) { return t.client.cpu; })
              << " s, of it system " << FigureText(r, 2, [](const Timing& t) { return t.client.systemCpu; })
              << " s; context switches per GiB "
              << FigureText(r, 0, [mib](const Timing& t) { return t.client.switches * 1024 / mib; }) << "\n";
  }
  std::cout << "  ours / curl: speed " << RatioText(runs[0], runs[1], rate);
  if (download) std::cout << ", from the first byte " << RatioText(runs[0], runs[1], bodyRate);
  std::cout << ", client CPU " << RatioText(runs[0], runs[1], [](const Timing& t) { return t.client.cpu; }) << "\n";
}

double PeakMiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool WriteSource(const Setup& s) {
  std::ofstream out(s.Source(), std::ios::binary);
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 253);
  for (std::uint64_t written = 0; written < s.bytes; written += block.size()) out.write(block.data(), block.size());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const auto mib = static_cast<std::size_t>(bench::TakeOption(argc, argv, "--size-mib=", 1024));
  const int repetitions = static_cast<int>(bench::TakeOption(argc, argv, "--repetitions=", 3));
  Setup setup;
  setup.bytes = static_cast<std::uint64_t>(mib) << 20;
  setup.https = bench::TakeOption(argc, argv, "--https=", 0) != 0;
  support::Emulator::Options options;
  options.clientHome = setup.home.Path();
  setup.emulator = std::make_unique<support::Emulator>(options);
  if (!setup.emulator->Running() || !WriteSource(setup)) {
    std::cerr << "set-up failed: " << setup.emulator->Error() << "\n";
    return 1;
  }
  CIConfig::SetConfigValue(L"0", L"LogLevel", L"SDK");
  // A big body takes the emulator seconds to store on a loaded machine: the shipped 30 s
  // receive time-out is no bound for a benchmark.
  CIConfig::SetConfigValue(L"600", L"RecvOrSendDataTimeOut", L"SDK");
  // Made once before timing: the emulator's big body, and the engine.
  if (CCurlNetRequest::GetDownLoadFileSizeEx(plat::FromUtf8(setup.BigUrl())) != static_cast<plat::INT64>(setup.bytes)) {
    std::cerr << "the emulator does not serve the big body\n";
    return 1;
  }
  const double peakBefore = PeakMiB();
  const std::vector<std::pair<std::string, std::vector<Side>>> directions = {
      {"download", {{"ours", &OursDownload, false}, {"curl", &CurlDownload, true}}},
      {"upload", {{"ours", &OursUpload, false}, {"curl", &CurlUpload, true}}}};
  std::vector<std::vector<std::vector<Timing>>> runs(directions.size(), std::vector<std::vector<Timing>>(2));
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    for (std::size_t d = 0; d < directions.size(); ++d) {
      for (std::size_t side : bench::TurnOrder(2, repetition)) {
        const Side& run = directions[d].second[side];
        const Timing timing = Measure(setup, run);
        std::cerr << directions[d].first << ", " << run.name << ", repetition " << repetition + 1 << ": "
                  << (timing.ok ? "" : "FAILED, ") << std::fixed << std::setprecision(2) << timing.seconds << " s\n";
        if (!timing.ok) return 1;
        runs[d][side].push_back(timing);
      }
    }
  }
  std::cout << (setup.https ? "over HTTPS\n" : "over plain HTTP\n");
  for (std::size_t d = 0; d < directions.size(); ++d)
    PrintDirection(directions[d].first, directions[d].second, runs[d], static_cast<double>(mib));
  std::cout << std::fixed << std::setprecision(1) << "peak memory of this process: " << peakBefore
            << " MiB before the transfers, " << PeakMiB() << " MiB after\n";
  return 0;
}
