// Times the backup engine as mgr-backup run serves folders, in this process against the
// emulator: the first backup of a folder of many small files in a tree of folders, beside
// the curl tool sending the same kind of requests (taken from the engine's run in the
// emulator's journal) for as many files of that size; the change detection latency, from a
// file written in a served folder to its upload's announcement at the emulator; and the
// processor time the engine takes while it watches a large tree in which nothing changes.
//
//   bench_backup_engine [--files=N] [--small-kib=K] [--idle-files=N] [--idle-seconds=S]
//                       [--changes=N] [benchmark options]
//   (defaults 10000 files of 4 KiB in 100 folders; 100000 files in 1000 folders watched
//   for 20 s; 5 changes)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BackupSide.h"
#include "BenchOptions.h"
#include "CurlSide.h"
#include "ProcessCost.h"
#include "ServiceBench.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRoot[] = "00019700101000000001";
constexpr int kFolders = 100;
constexpr int kIdleFolders = 1000;
constexpr int kDoneSeconds = 3600;

struct Options {
  int files = 10000;
  std::size_t smallBytes = 4096;
  int idleFiles = 100000;
  int idleSeconds = 20;
  int changes = 5;
};

using Cost = bench::RunCost;

struct Setup {
  Options options;
  support::TempHome home;  // ORVANEMGR_HOME of this process: the emulator's client home
  support::TempDir work;
  std::unique_ptr<support::Emulator> emulator;
  pid_t emulatorPid = -1;
  std::unique_ptr<BackupSide> engine;  // made once the client home is prepared
  std::unique_ptr<CurlSide> curl;
  std::vector<LocalFile> curlFiles;
  Cost first;
  Cost reference;

  std::string Path(const std::string& name) const { return work.File(name); }
};

bool WriteFile(const std::string& path, std::size_t size, unsigned seed) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return bench::WriteBenchFile(path, size, seed);
}

// files small files spread over kFolders folders below root.
bool MakeTree(const std::string& root, int files, std::size_t size, unsigned seed) {
  for (int i = 0; i < files; ++i) {
    const std::string path = root + "/d" + std::to_string(i % kFolders) + "/f" + std::to_string(i) + ".bin";
    if (!WriteFile(path, size, seed + static_cast<unsigned>(i))) return false;
  }
  return true;
}

Cost Measure(Setup& s, bool (*run)(Setup&)) {
  Cost cost;
  const double own = bench::OwnCpu(), children = bench::ChildrenCpu(), emulator = bench::ProcessCpu(s.emulatorPid);
  const Clock::time_point start = Clock::now();
  cost.ok = run(s);
  cost.seconds = bench::SecondsSince(start);
  cost.clientCpu = (bench::OwnCpu() - own) + (bench::ChildrenCpu() - children);
  cost.emulatorCpu = bench::ProcessCpu(s.emulatorPid) - emulator;
  s.emulator->Reset();
  return cost;
}

bool EngineFirstBackup(Setup& s) {
  const std::string root = s.Path("tree");
  return s.engine->Bind(root, kRoot) && s.engine->AwaitDone(root, kDoneSeconds);
}

bool CurlUpload(Setup& s) { return s.curl->UploadFolder("curl-tree", kRoot, s.curlFiles); }

void Register(const char* name, bool (*run)(Setup&), Cost* into, Setup& setup) {
  benchmark::RegisterBenchmark(name,
                               [run, into, &setup](benchmark::State& state) {
                                 for (auto _ : state) {
                                   *into = Measure(setup, run);
                                   if (!into->ok) state.SkipWithError("backup failed");
                                   state.SetIterationTime(into->seconds);
                                 }
                               })
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
}

// From a file written in the served folder to the announcement of its upload, as the
// emulator received it; one figure a change, in ms.
std::vector<double> ChangeLatencies(Setup& s) {
  std::vector<double> latencies;
  const std::string root = s.Path("tree");
  for (int i = 0; i < s.options.changes; ++i) {
    s.emulator->Reset();
    const std::string name = "change" + std::to_string(i) + ".bin";
    const auto written = std::chrono::system_clock::now();
    if (!WriteFile(root + "/d0/" + name, s.options.smallBytes, 900 + static_cast<unsigned>(i))) break;
    const std::int64_t writtenMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(written.time_since_epoch()).count();
    std::int64_t announcedMs = -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (announcedMs < 0 && Clock::now() < deadline) {
      for (const support::JournalEntry& entry : s.emulator->Journal()) {
        if (entry.body.find("pcUploadFileRequest") != std::string::npos && entry.body.find(name) != std::string::npos)
          announcedMs = entry.timeMs;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (announcedMs < 0) break;
    latencies.push_back(static_cast<double>(announcedMs - writtenMs));
    s.engine->AwaitDone(root, 60);
    std::this_thread::sleep_for(std::chrono::seconds(9));  // past the collector's 8 s between scans
  }
  return latencies;
}

// The processor time of this process over a quiet spell while it watches a tree of
// idleFiles files in kIdleFolders folders. The files carry an extension the file filter
// leaves out, so that only the folders go up and the tree is watched at once.
bool IdleCpu(Setup& s, double* seconds) {
  const std::string root = s.Path("idle");
  for (int i = 0; i < s.options.idleFiles; ++i) {
    const std::string folder = root + "/d" + std::to_string(i % kIdleFolders);
    if (i < kIdleFolders) std::filesystem::create_directories(folder);
    std::ofstream(folder + "/f" + std::to_string(i) + ".tmp");
  }
  if (!s.engine->Bind(root, kRoot) || !s.engine->AwaitDone(root, kDoneSeconds)) return false;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double before = bench::OwnCpu();
  std::this_thread::sleep_for(std::chrono::seconds(s.options.idleSeconds));
  *seconds = bench::OwnCpu() - before;
  return true;
}

void PrintFirst(const Setup& s) {
  const Cost& ours = s.first;
  const Cost& curl = s.reference;
  if (!ours.ok || !curl.ok) return;
  const double files = s.options.files;
  std::cout << std::fixed << std::setprecision(0) << "first backup of " << files << " files of "
            << s.options.smallBytes / 1024 << " KiB in " << kFolders << " folders: engine " << files / ours.seconds
            << " files/s, curl (one folder) " << files / curl.seconds << " files/s, engine/curl "
            << std::setprecision(2) << curl.seconds / ours.seconds << "\n"
            << std::setprecision(0);
  for (const auto& [who, cost] : {std::pair{"engine", ours}, std::pair{"curl  ", curl}}) {
    std::cout << "  " << who << ": per file wall " << cost.seconds * 1e6 / files << " us, client CPU "
              << cost.clientCpu * 1e6 / files << " us, emulator CPU " << cost.emulatorCpu * 1e6 / files << " us\n";
  }
}

void PrintLatencies(std::vector<double> latencies, int wanted) {
  if (static_cast<int>(latencies.size()) < wanted) std::cout << "change detection: a change did not go up\n";
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  std::cout << std::fixed << std::setprecision(0) << "change detection latency (write to upload start) over "
            << latencies.size() << " changes: min " << latencies.front() << " ms, median "
            << latencies[latencies.size() / 2] << " ms, max " << latencies.back() << " ms\n";
}

bool SetUp(Setup& s) {
  support::Emulator::Options options;
  options.clientHome = s.home.Path();
  s.emulator = std::make_unique<support::Emulator>(options);
  if (!s.emulator->Running()) return false;
  s.emulatorPid = bench::EmulatorPid(*s.emulator);
  s.engine = std::make_unique<BackupSide>();
  if (!s.engine->Start(s.emulator->DemoAccount(), s.emulator->DemoPassword())) {
    std::cerr << s.engine->Err();
    return false;
  }
  // A folder of one file: the models of curl's requests.
  const std::string model = s.Path("model");
  if (!WriteFile(model + "/model.bin", s.options.smallBytes, 1) || !s.engine->Bind(model, kRoot) ||
      !s.engine->AwaitDone(model, 120))
    return false;
  s.curl = std::make_unique<CurlSide>(*s.emulator, s.Path(""));
  s.curl->Models().Take(s.emulator->Journal());
  if (!s.curl->Models().CanUpload() || !s.emulator->Reset()) return false;
  if (!MakeTree(s.Path("tree"), s.options.files, s.options.smallBytes, 1000)) return false;
  for (int i = 0; i < s.options.files; ++i) {
    const std::string path = s.Path("curl/f" + std::to_string(i) + ".bin");
    if (!WriteFile(path, s.options.smallBytes, 500000 + static_cast<unsigned>(i))) return false;
    s.curlFiles.push_back({path, "f" + std::to_string(i) + ".bin", s.options.smallBytes, {}});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  Options& options = setup.options;
  options.files = static_cast<int>(bench::TakeOption(argc, argv, "--files=", options.files));
  options.smallBytes = static_cast<std::size_t>(bench::TakeOption(argc, argv, "--small-kib=", 4)) << 10;
  options.idleFiles = static_cast<int>(bench::TakeOption(argc, argv, "--idle-files=", options.idleFiles));
  options.idleSeconds = static_cast<int>(bench::TakeOption(argc, argv, "--idle-seconds=", options.idleSeconds));
  options.changes = static_cast<int>(bench::TakeOption(argc, argv, "--changes=", options.changes));
  if (!SetUp(setup)) {
    std::cerr << "set-up failed: " << (setup.emulator ? setup.emulator->Error() : std::string()) << "\n";
    return 1;
  }
  Register("first-backup/engine", &EngineFirstBackup, &setup.first, setup);
  Register("first-backup/curl", &CurlUpload, &setup.reference, setup);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintFirst(setup);
  if (setup.first.ok) PrintLatencies(ChangeLatencies(setup), options.changes);
  double idle = 0;
  if (IdleCpu(setup, &idle)) {
    std::cout << std::fixed << std::setprecision(3) << "idle over " << options.idleFiles << " watched files in "
              << kIdleFolders << " folders: " << idle << " s of processor time in " << options.idleSeconds << " s ("
              << std::setprecision(2) << idle * 100 / options.idleSeconds << "% of one core)\n";
  } else {
    std::cout << "idle: the watched tree did not go up\n";
  }
  setup.engine->Stop();
  setup.engine.reset();
  return 0;
}
