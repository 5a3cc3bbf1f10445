// Times the transfer engine -- manager, dispatch queue, worker pool and tasks over the flat
// API, driven through the manager's intake as the file views drive it -- uploading one
// folder of many small files, uploading one big file and downloading it again, and the
// curl tool sending the same requests (taken from the engine's run in the emulator's
// journal) to the same emulator in the same run, with md5sum taking the digests that the
// announcements carry, as the engine takes them. Prints files per second, MB/s (10^6
// bytes), the ratios, the processor time of client and emulator, and peak memory: this
// process's over each engine run (VmHWM, started anew before the run) beside its resident
// size when the run began, and the largest curl process's.
//
//   bench_transfer_engine [--files=N] [--small-kib=K] [benchmark options]
//   (defaults 2000 files of 4 KiB; the big file has ORVANE_BENCH_BIG_MIB MiB, default 1024)
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "CurlSide.h"
#include "EngineSide.h"
#include "ProcessCost.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "ServiceBench.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAccount[] = "13922225555";
constexpr char kToken[] = "bench-token";
constexpr char kRoot[] = "00019700101000000001";
constexpr char kBigName[] = "big.bin";

using Options = bench::TransferSizes;

// What one run cost: wall time, processor seconds of the client (this process, or the curl
// processes) and of the emulator, and the client's memory.
struct Cost {
  bool ok = false;
  double seconds = 0;
  double clientCpu = 0;
  double clientSystemCpu = 0;  // of clientCpu
  double clientSwitches = 0;   // context switches of the client
  double emulatorCpu = 0;
  double peakMiB = 0;   // the engine's process over the run, or the largest curl process
  double startMiB = 0;  // the engine's process when the run began
};

struct Setup {
  Options options;
  support::TempHome home;
  support::TempDir work;
  std::unique_ptr<support::Emulator> emulator;
  pid_t emulatorPid = -1;
  std::unique_ptr<EngineSide> engine;
  std::unique_ptr<CurlSide> curl;
  std::string oursFolder;            // the engine's small files
  std::vector<LocalFile> curlFiles;  // curl's, other bodies: never held already
  LocalFile oursBig, curlBig;
  std::string cloudBigId;  // what the downloads fetch

  std::string Path(const std::string& name) const { return work.File(name); }
};

using Run = bool (*)(Setup& s);

std::map<std::string, Cost> g_best;

// The account with its token in the emulator, after every reset of its state.
void AddAccount(const Setup& s) {
  bench::AdminHook(*s.emulator, std::string("disk-account?account=") + kAccount + "&token=" + kToken);
}

bool SizeIs(const std::string& path, std::uint64_t size) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size;
}

// The download folders made empty again.
void EmptyDownloads(const Setup& s) {
  for (const char* folder : {"down-ours", "down-curl"}) {
    std::filesystem::remove_all(s.Path(folder));
    std::filesystem::create_directory(s.Path(folder));
  }
}

// --- The runs ---

bool EngineSmall(Setup& s) { return s.engine->Upload(plat::FromUtf8(s.oursFolder), true, plat::FromUtf8(kRoot)); }

bool CurlSmall(Setup& s) { return s.curl->UploadFolder("curl-small", kRoot, s.curlFiles); }

bool EngineBigUp(Setup& s) { return s.engine->Upload(plat::FromUtf8(s.oursBig.path), false, plat::FromUtf8(kRoot)); }

bool CurlBigUp(Setup& s) { return s.curl->UploadFiles({s.curlBig}, kRoot); }

bool EngineDownload(Setup& s, const TaskEventEntry& file, std::uint64_t size) {
  return s.engine->Download(file, plat::FromUtf8(s.Path("down-ours"))) &&
         SizeIs(s.Path("down-ours/") + plat::ToUtf8(file.name), size);
}

bool EngineBigDown(Setup& s) {
  TaskEventEntry file;
  file.id = plat::FromUtf8(s.cloudBigId);
  file.parentId = plat::FromUtf8(kRoot);
  file.name = plat::FromUtf8(kBigName);
  file.size = static_cast<std::int64_t>(s.options.bigBytes);
  return EngineDownload(s, file, s.options.bigBytes);
}

bool CurlBigDown(Setup& s) {
  const std::string target = s.Path("down-curl/") + kBigName;
  return s.curl->Download(s.cloudBigId, s.options.bigBytes, target) && SizeIs(target, s.options.bigBytes);
}

// One side's run of a case; after it the emulator's journal is emptied, after an upload
// also its store (it keeps every file), after a download the download folders.
struct Case {
  Run run;
  bool curl;
  bool upload;
};

void AfterUpload(Setup& s) {
  s.emulator->Reset(true);
  AddAccount(s);
}

Cost Measure(Setup& s, const Case& c) {
  Cost cost;
  const double own = bench::OwnCpu(), children = bench::ChildrenCpu(), emulator = bench::ProcessCpu(s.emulatorPid);
  const int who = c.curl ? RUSAGE_CHILDREN : RUSAGE_SELF;
  const bench::Switches switches = bench::SwitchesOf(who);
  bench::ResetPeakMemory();
  cost.startMiB = bench::ResidentMiB();
  s.curl->TakePeakMiB();
  const Clock::time_point start = Clock::now();
  cost.ok = c.run(s);
  cost.seconds = bench::SecondsSince(start);
  cost.clientCpu = c.curl ? bench::ChildrenCpu() - children : bench::OwnCpu() - own;
  const bench::Switches after = bench::SwitchesOf(who);
  cost.clientSystemCpu = after.systemCpu - switches.systemCpu;
  cost.clientSwitches = static_cast<double>(after.switches - switches.switches);
  cost.emulatorCpu = bench::ProcessCpu(s.emulatorPid) - emulator;
  cost.peakMiB = c.curl ? s.curl->TakePeakMiB() : bench::PeakMiB();
  if (c.curl) cost.startMiB = 0;
  if (c.upload) {
    AfterUpload(s);
  } else {
    s.emulator->Reset();
    EmptyDownloads(s);
  }
  return cost;
}

// The fastest run, with the highest peak memory of all runs.
void Keep(const std::string& name, const Cost& cost) {
  if (!cost.ok) return;
  Cost& best = g_best[name];
  const double peak = std::max(best.peakMiB, cost.peakMiB);
  if (best.seconds == 0 || cost.seconds < best.seconds) best = cost;
  best.peakMiB = peak;
}

// One repetition of the many small files, three of the big file each way.
void Register(const std::string& name, Case c, int repetitions, Setup& setup) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [name, c, &setup](benchmark::State& state) {
                                 for (auto _ : state) {
                                   const Cost cost = Measure(setup, c);
                                   if (!cost.ok) state.SkipWithError("transfer failed");
                                   state.SetIterationTime(cost.seconds);
                                   Keep(name, cost);
                                 }
                               })
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

// --- Report ---

void PrintCosts(const Cost& ours, const Cost& curl, double units, const char* per) {
  const double scale = units > 1 ? 1e6 / units : 1;
  const char* unit = units > 1 ? " us" : " s";
  std::cout << std::fixed << std::setprecision(units > 1 ? 0 : 1);
  for (const auto& [who, cost] : {std::pair{"engine", ours}, std::pair{"curl  ", curl}}) {
    std::cout << "  " << who << ":" << per << " wall " << cost.seconds * scale << unit << ", client CPU "
              << cost.clientCpu * scale << unit << " (system " << cost.clientSystemCpu * scale << unit << ", "
              << std::setprecision(1) << cost.clientSwitches / std::max(units, 1.0) << " context switches)"
              << std::setprecision(units > 1 ? 0 : 1) << ", emulator CPU " << cost.emulatorCpu * scale << unit
              << std::setprecision(1) << "; peak memory " << cost.peakMiB << " MiB";
    if (cost.startMiB > 0) std::cout << " (" << cost.startMiB << " MiB when it began)";
    std::cout << "\n" << std::setprecision(units > 1 ? 0 : 1);
  }
}

void PrintSmall(const Setup& s) {
  const Cost ours = g_best["small/engine"], curl = g_best["small/curl"];
  if (ours.seconds == 0 || curl.seconds == 0) return;
  const double files = s.options.files, mb = files * static_cast<double>(s.options.smallBytes) / 1e6;
  std::cout << std::fixed << std::setprecision(0) << files << " files of " << s.options.smallBytes / 1024
            << " KiB in one folder: engine " << files / ours.seconds << " files/s (" << std::setprecision(2)
            << mb / ours.seconds << " MB/s), curl " << std::setprecision(0) << files / curl.seconds << " files/s ("
            << std::setprecision(2) << mb / curl.seconds << " MB/s), engine/curl " << curl.seconds / ours.seconds
            << "\n";
  PrintCosts(ours, curl, files, " per file");
}

void PrintBig(const Setup& s, const std::string& direction) {
  const Cost ours = g_best["big-" + direction + "/engine"], curl = g_best["big-" + direction + "/curl"];
  if (ours.seconds == 0 || curl.seconds == 0) return;
  const double mb = static_cast<double>(s.options.bigBytes) / 1e6;
  std::cout << std::fixed << std::setprecision(0) << "one file of " << (s.options.bigBytes >> 20) << " MiB "
            << direction << ": engine " << mb / ours.seconds << " MB/s, curl " << mb / curl.seconds
            << " MB/s, engine/curl " << std::setprecision(2) << curl.seconds / ours.seconds << "\n";
  PrintCosts(ours, curl, 1, "");
}

// --- Set-up ---

Options ParseOptions(int& argc, char** argv) {
  Options options = bench::TakeTransferSizes(argc, argv);
  if (const char* mib = std::getenv("ORVANE_BENCH_BIG_MIB")) {
    options.bigBytes = std::strtoull(mib, nullptr, 10) << 20;
  }
  return options;
}

bool MakeLocalFile(LocalFile& file, const std::string& path, std::uint64_t size, unsigned seed) {
  file = {path, std::filesystem::path(path).filename().string(), size, {}};
  if (!bench::WriteBenchFile(path, size, seed)) return false;
  file.digest = bench::FileMd5Hex(path);
  return !file.digest.empty();
}

bool MakeFiles(Setup& s) {
  s.oursFolder = s.Path("ours");
  for (const char* folder : {"ours", "curl", "down-ours", "down-curl"})
    std::filesystem::create_directory(s.Path(folder));
  for (int i = 0; i < s.options.files; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bin";
    LocalFile ours, curl;
    if (!MakeLocalFile(ours, s.Path("ours/" + name), s.options.smallBytes, static_cast<unsigned>(i)) ||
        !MakeLocalFile(curl, s.Path("curl/" + name), s.options.smallBytes, static_cast<unsigned>(100000 + i)))
      return false;
    s.curlFiles.push_back(curl);
  }
  return MakeLocalFile(s.oursBig, s.Path("ours-" + std::string(kBigName)), s.options.bigBytes, 7) &&
         MakeLocalFile(s.curlBig, s.Path("curl-" + std::string(kBigName)), s.options.bigBytes, 8);
}

// One small file up in a folder of its own and down again through the engine: the models
// of curl's requests.
bool TakeModels(Setup& s) {
  const std::string folder = s.Path("model");
  std::filesystem::create_directory(folder);
  LocalFile file;
  if (!MakeLocalFile(file, folder + "/model.bin", s.options.smallBytes, 3) ||
      !s.engine->Upload(plat::FromUtf8(folder), true, plat::FromUtf8(kRoot)) ||
      !s.engine->Upload(plat::FromUtf8(file.path), false, plat::FromUtf8(kRoot)))
    return false;
  TaskEventEntry entry;
  entry.id = s.engine->LastFinished().RootElementId;
  entry.parentId = plat::FromUtf8(kRoot);
  entry.name = plat::FromUtf8(file.name);
  entry.size = static_cast<std::int64_t>(file.size);
  const bool ok = EngineDownload(s, entry, file.size);
  s.curl->Models().Take(s.emulator->Journal());
  AfterUpload(s);
  EmptyDownloads(s);
  return ok && s.curl->Models().Complete();
}

// The service library set up for the emulator and signed in; the engine started, the models
// of curl's requests taken; the big file in the cloud for the downloads.
bool SetUp(Setup& s) {
  support::Emulator::Options options;
  options.clientHome = s.home.Path();
  s.emulator = std::make_unique<support::Emulator>(options);
  if (!s.emulator->Running() || !MakeFiles(s)) return false;
  s.emulatorPid = bench::EmulatorPid(*s.emulator);
  CIConfig::SetConfigDir(L"");
  CIConfig::SetConfigValue(L"0", L"LogLevel", L"SDK");
  // A big body takes the emulator seconds to store on a loaded machine.
  CIConfig::SetConfigValue(L"600", L"RecvOrSendDataTimeOut", L"SDK");
  CIConfig::InitConfigParam(nullptr);
  const std::wstring logDir = plat::FromUtf8(s.Path(""));
  tagSdkInitParam init{logDir.c_str(), 0, nullptr, 0, 1, nullptr};
  if (!InitEx(&init)) return false;
  AddAccount(s);
  SetTokenInfo(plat::FromUtf8(kAccount), plat::FromUtf8(kToken), L"bench-device");
  s.engine = std::make_unique<EngineSide>(s.Path(""), plat::FromUtf8(kAccount));
  s.curl = std::make_unique<CurlSide>(*s.emulator, s.Path(""));
  if (!s.engine->Start() || !TakeModels(s) ||
      !s.engine->Upload(plat::FromUtf8(s.oursBig.path), false, plat::FromUtf8(kRoot)))
    return false;
  s.cloudBigId = plat::ToUtf8(s.engine->LastFinished().RootElementId);
  return !s.cloudBigId.empty() && s.emulator->Reset();
}

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  setup.options = ParseOptions(argc, argv);
  if (!SetUp(setup)) {
    std::cerr << "set-up failed: " << (setup.emulator ? setup.emulator->Error() : std::string()) << "\n";
    return 1;
  }
  Register("big-down/engine", {&EngineBigDown, false, false}, 3, setup);
  Register("big-down/curl", {&CurlBigDown, true, false}, 3, setup);
  Register("small/engine", {&EngineSmall, false, true}, 1, setup);
  Register("small/curl", {&CurlSmall, true, true}, 1, setup);
  Register("big-up/engine", {&EngineBigUp, false, true}, 3, setup);
  Register("big-up/curl", {&CurlBigUp, true, true}, 3, setup);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSmall(setup);
  PrintBig(setup, "up");
  PrintBig(setup, "down");
  return 0;
}
