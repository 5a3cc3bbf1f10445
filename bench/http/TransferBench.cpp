// Times a download and an upload of the same size through CCurlNetRequest and through the
// curl tool against one emulator in one run, and prints each direction's throughput ratio
// and this process's peak memory. Downloads are also timed from their first byte.
//
//   bench_qs_transfer [--size-mib=N] [benchmark options]      (default 1024 MiB)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchOptions.h"
#include "http/curl/CurlNetRequest.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "server/src/task/TaskInfo.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, double> g_bestSeconds;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A transfer's whole time and the time from its first body byte (0 when not known).
struct Timing {
  bool ok = false;
  double seconds = 0;
  double bodySeconds = 0;
};

struct Setup {
  support::TempHome home;
  support::TempDir files;
  std::unique_ptr<support::Emulator> emulator;
  std::uint64_t bytes = 0;

  std::string Url(const std::string& path) const { return emulator->HttpBase() + path; }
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

void Keep(const std::string& name, double seconds) {
  double& best = g_bestSeconds[name];
  if (seconds > 0 && (best == 0 || seconds < best)) best = seconds;
}

void Register(const std::string& name, Timing (*run)(const Setup&), const Setup& setup) {
  benchmark::RegisterBenchmark(name.c_str(), [name, run, &setup](benchmark::State& state) {
    for (auto _ : state) {
      Timing timing = run(setup);
      if (!timing.ok) state.SkipWithError("transfer failed");
      state.SetIterationTime(timing.seconds);
      Keep(name, timing.seconds);
      Keep(name + "/body", timing.bodySeconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(setup.bytes) * state.iterations());
  })->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

void PrintRatio(const std::string& direction, const std::string& part, double mib) {
  const double ours = g_bestSeconds[direction + "/ours" + part], theirs = g_bestSeconds[direction + "/curl" + part];
  if (ours == 0 || theirs == 0) return;
  std::cout << std::fixed << std::setprecision(0) << direction << (part.empty() ? "" : " from the first byte")
            << ": ours " << mib / ours << " MiB/s, curl " << mib / theirs << " MiB/s, ours/curl "
            << std::setprecision(2) << theirs / ours << "\n";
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
  Setup setup;
  setup.bytes = static_cast<std::uint64_t>(mib) << 20;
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
  Register("download/ours", OursDownload, setup);
  Register("download/curl", CurlDownload, setup);
  Register("upload/curl", CurlUpload, setup);
  Register("upload/ours", OursUpload, setup);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio("download", "", static_cast<double>(mib));
  PrintRatio("download", "/body", static_cast<double>(mib));
  PrintRatio("upload", "", static_cast<double>(mib));
  std::cout << std::fixed << std::setprecision(1) << "peak memory of this process: " << peakBefore
            << " MiB before the transfers, " << PeakMiB() << " MiB after\n";
  return 0;
}
