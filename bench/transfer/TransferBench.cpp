// Times the transfer engine -- manager, dispatch queue, worker pool and tasks over the flat
// API, driven through the manager's intake as the file views drive it -- uploading one
// folder of many small files, uploading one big file and downloading one (with its digest,
// as the file views hand it over), and the curl tool sending the same requests (taken from
// the engine's run in the emulator's journal) to the same emulator in the same run, with
// md5sum taking the digests that the announcements carry, as the engine takes them, and
// the downloaded file's after its transfer, as the engine checks it. The small files go
// to curl twice: one transfer after the other, and up to 16 at once as the engine sends
// them. The sides take turns within each repetition, each opening one in turn; every
// figure is printed as min / median / max over the repetitions, each ratio from the runs
// of one repetition.
//
// Per run: files per second or MB/s (10^6 bytes); the client's processor time with its
// system part and its context switches (the engine's threads: this process without the
// thread that waits for the end; curl's side: its processes); the emulator's processor
// time; peak memory: this process's over each engine run (VmHWM, started anew before the
// run) beside its resident size when the run began, and the largest curl process's. What
// this process does for curl's side between its runs (request bodies, config files, the
// replies read back) is taken out of that side's time and printed apart.
//
//   bench_transfer_engine [--files=N] [--small-kib=K] [--repetitions=R] [--cases=small,up,down]
//   (defaults 2000 files of 4 KiB, 3 repetitions, every case; the big file has
//   ORVANE_BENCH_BIG_MIB MiB, default 1024)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "Log/Log.h"
#include "ProcessCost.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "ServiceBench.h"
#include "Spread.h"
#include "Usage.h"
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
constexpr int kCurlParallel = 16;  // as many transfers at once as the engine's pool sends

struct Options {
  bench::TransferSizes sizes;
  int repetitions = 3;
  std::string cases = "small,up,down";
};

// What one run cost.
struct Cost {
  bool ok = false;
  double seconds = 0;
  double clientCpu = 0;
  double clientSystemCpu = 0;  // of clientCpu
  double clientSwitches = 0;   // context switches of the client
  double emulatorCpu = 0;
  double peakMiB = 0;   // the engine's process over the run, or the largest curl process
  double startMiB = 0;  // the engine's process when the run began
  bench::Preparation::Spent preparation;  // curl's side: this process's, not in its figures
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
  LocalFile oursBig, curlBig;        // uploaded
  LocalFile cloudBig;                // downloaded: uploaded before each repetition's downloads
  std::string cloudBigId;

  std::string Path(const std::string& name) const { return work.File(name); }
};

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

// The emulator's store emptied (it keeps every file), and the account back in it.
void EmptyStore(Setup& s) {
  s.emulator->Reset(true);
  AddAccount(s);
}

// --- The runs ---

bool EngineSmall(Setup& s) { return s.engine->Upload(plat::FromUtf8(s.oursFolder), true, plat::FromUtf8(kRoot)); }

bool CurlSmall(Setup& s) {
  s.curl->SetParallel(0);
  return s.curl->UploadFolder("curl-small", kRoot, s.curlFiles);
}

bool CurlSmallParallel(Setup& s) {
  s.curl->SetParallel(kCurlParallel);
  const bool ok = s.curl->UploadFolder("curl-small", kRoot, s.curlFiles);
  s.curl->SetParallel(0);
  return ok;
}

bool EngineBigUp(Setup& s) { return s.engine->Upload(plat::FromUtf8(s.oursBig.path), false, plat::FromUtf8(kRoot)); }

bool CurlBigUp(Setup& s) { return s.curl->UploadFiles({s.curlBig}, kRoot); }

TaskEventEntry CloudEntry(const std::string& id, const LocalFile& file) {
  TaskEventEntry entry;
  entry.id = plat::FromUtf8(id);
  entry.parentId = plat::FromUtf8(kRoot);
  entry.name = plat::FromUtf8(file.name);
  entry.size = static_cast<std::int64_t>(file.size);
  entry.digest = plat::FromUtf8(file.digest);
  return entry;
}

bool EngineDownload(Setup& s, const TaskEventEntry& file, std::uint64_t size) {
  return s.engine->Download(file, plat::FromUtf8(s.Path("down-ours"))) &&
         SizeIs(s.Path("down-ours/") + plat::ToUtf8(file.name), size);
}

bool EngineBigDown(Setup& s) {
  return EngineDownload(s, CloudEntry(s.cloudBigId, s.cloudBig), s.options.sizes.bigBytes);
}

bool CurlBigDown(Setup& s) {
  const std::string target = s.Path("down-curl/") + kBigName;
  return s.curl->Download(s.cloudBigId, s.options.sizes.bigBytes, target, s.cloudBig.digest) &&
         SizeIs(target, s.options.sizes.bigBytes);
}

// --- Measuring ---

// One side of a case.
struct Side {
  std::string name;
  bool (*run)(Setup&);
  bool curl;
};

// A case: its sides, whether they upload (the store is emptied after each run), and the
// units its figures are per (files, or 1 for the big file).
struct Case {
  std::string name;
  std::vector<Side> sides;
  bool upload;
  double units;
};

// Each run starts with no dirty page of an earlier one waiting to be written back.
Cost Measure(Setup& s, const Side& side, bool upload) {
  ::sync();
  Cost cost;
  const double emulator = bench::ProcessCpu(s.emulatorPid);
  const auto usage = [&] { return side.curl ? bench::Usage::Of(RUSAGE_CHILDREN) : bench::Usage::Engine(); };
  const bench::Usage before = usage();
  bench::ResetPeakMemory();
  cost.startMiB = side.curl ? 0 : bench::ResidentMiB();
  s.curl->TakePeakMiB();
  s.curl->TakePreparation();
  const Clock::time_point start = Clock::now();
  cost.ok = side.run(s);
  cost.seconds = bench::SecondsSince(start);
  const bench::Usage used = usage() - before;
  if (side.curl) {
    cost.preparation = s.curl->TakePreparation();
    cost.seconds -= cost.preparation.seconds;
  }
  cost.clientCpu = used.cpu;
  cost.clientSystemCpu = used.systemCpu;
  cost.clientSwitches = used.switches;
  cost.emulatorCpu = bench::ProcessCpu(s.emulatorPid) - emulator;
  cost.peakMiB = side.curl ? s.curl->TakePeakMiB() : bench::PeakMiB();
  if (upload) {
    EmptyStore(s);
  } else {
    s.emulator->Reset();
    EmptyDownloads(s);
  }
  return cost;
}

// --- Report ---

using Runs = std::map<std::string, std::vector<Cost>>;  // by side, one per repetition

using bench::FigureText;
using bench::RatioText;

void PrintCase(const Case& c, const Runs& runs, double megabytes) {
  const bool perFile = c.units > 1;
  const double scale = perFile ? 1e6 / c.units : 1;
  const char* unit = perFile ? " us" : " s";
  const int decimals = perFile ? 0 : 2;
  const auto rate = [&](const Cost& cost) { return (perFile ? c.units : megabytes) / cost.seconds; };
  std::cout << c.name << " (min / median / max of " << runs.at(c.sides[0].name).size() << " repetitions)\n";
  for (const Side& side : c.sides) {
    const std::vector<Cost>& r = runs.at(side.name);
    double peak = 0;
    for (const Cost& cost : r) peak = std::max(peak, cost.peakMiB);
    std::cout << "  " << side.name << ": " << FigureText(r, 0, rate) << (perFile ? " files/s" : " MB/s");
    if (!perFile) std::cout << " (scatter " << std::fixed << std::setprecision(0)
                            << bench::ScatterPercent(bench::SpreadOf(r, rate)) << " %)";
    std::cout << "\n    client CPU" << (perFile ? " per file " : " ")
              << FigureText(r, decimals, [&](const Cost& x) { return x.clientCpu * scale; }) << unit
              << ", of it system " << FigureText(r, decimals, [&](const Cost& x) { return x.clientSystemCpu * scale; })
              << unit << "; context switches" << (perFile ? " per file " : " ")
              << FigureText(r, perFile ? 1 : 0,
                            [&](const Cost& x) { return x.clientSwitches / std::max(c.units, 1.0); })
              << "\n    emulator CPU" << (perFile ? " per file " : " ")
              << FigureText(r, decimals, [&](const Cost& x) { return x.emulatorCpu * scale; }) << unit
              << "; peak memory " << std::fixed << std::setprecision(1) << peak << " MiB";
    if (!side.curl) std::cout << " (" << r.front().startMiB << " MiB when the first run began)";
    std::cout << "\n";
    if (side.curl) {
      std::cout << "    requests prepared in this process, apart from the figures above:"
                << (perFile ? " per file " : " ")
                << FigureText(r, decimals, [&](const Cost& x) { return x.preparation.seconds * scale; }) << unit
                << ", of processor time "
                << FigureText(r, decimals, [&](const Cost& x) { return x.preparation.cpu * scale; }) << unit << "\n";
    }
  }
  const std::vector<Cost>& engine = runs.at(c.sides[0].name);
  for (std::size_t i = 1; i < c.sides.size(); ++i) {
    const std::vector<Cost>& other = runs.at(c.sides[i].name);
    std::cout << "  " << c.sides[0].name << " / " << c.sides[i].name << ": speed " << RatioText(engine, other, rate)
              << ", client CPU " << RatioText(engine, other, [](const Cost& x) { return x.clientCpu; })
              << ", emulator CPU " << RatioText(engine, other, [](const Cost& x) { return x.emulatorCpu; }) << "\n";
  }
}

// --- Set-up ---

Options ParseOptions(int& argc, char** argv) {
  Options options;
  options.sizes = bench::TakeTransferSizes(argc, argv);
  options.repetitions = static_cast<int>(bench::TakeOption(argc, argv, "--repetitions=", options.repetitions));
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--cases=", 0) == 0) options.cases = argv[i] + 8;
  }
  if (const char* mib = std::getenv("ORVANE_BENCH_BIG_MIB")) {
    options.sizes.bigBytes = std::strtoull(mib, nullptr, 10) << 20;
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
  const bench::TransferSizes& sizes = s.options.sizes;
  s.oursFolder = s.Path("ours");
  for (const char* folder : {"ours", "curl", "cloud", "down-ours", "down-curl"})
    std::filesystem::create_directory(s.Path(folder));
  for (int i = 0; i < sizes.files; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bin";
    LocalFile ours, curl;
    if (!MakeLocalFile(ours, s.Path("ours/" + name), sizes.smallBytes, static_cast<unsigned>(i)) ||
        !MakeLocalFile(curl, s.Path("curl/" + name), sizes.smallBytes, static_cast<unsigned>(100000 + i)))
      return false;
    s.curlFiles.push_back(curl);
  }
  return MakeLocalFile(s.oursBig, s.Path("ours-" + std::string(kBigName)), sizes.bigBytes, 7) &&
         MakeLocalFile(s.curlBig, s.Path("curl-" + std::string(kBigName)), sizes.bigBytes, 8) &&
         MakeLocalFile(s.cloudBig, s.Path("cloud/") + kBigName, sizes.bigBytes, 9);
}

// One small file up in a folder of its own and down again through the engine: the models
// of curl's requests.
bool TakeModels(Setup& s) {
  const std::string folder = s.Path("model");
  std::filesystem::create_directory(folder);
  LocalFile file;
  if (!MakeLocalFile(file, folder + "/model.bin", s.options.sizes.smallBytes, 3) ||
      !s.engine->Upload(plat::FromUtf8(folder), true, plat::FromUtf8(kRoot)) ||
      !s.engine->Upload(plat::FromUtf8(file.path), false, plat::FromUtf8(kRoot)))
    return false;
  const bool ok =
      EngineDownload(s, CloudEntry(plat::ToUtf8(s.engine->LastFinished().RootElementId), file), file.size);
  s.curl->Models().Take(s.emulator->Journal());
  EmptyStore(s);
  EmptyDownloads(s);
  return ok && s.curl->Models().Complete();
}

// The file the downloads fetch, in the cloud afresh (uploads empty the store).
bool PutCloudBig(Setup& s) {
  if (!s.engine->Upload(plat::FromUtf8(s.cloudBig.path), false, plat::FromUtf8(kRoot))) return false;
  s.cloudBigId = plat::ToUtf8(s.engine->LastFinished().RootElementId);
  return !s.cloudBigId.empty() && s.emulator->Reset();
}

// The service library set up for the emulator and signed in; the engine started, the models
// of curl's requests taken.
bool SetUp(Setup& s) {
  support::Emulator::Options options;
  options.clientHome = s.home.Path();
  s.emulator = std::make_unique<support::Emulator>(options);
  if (!s.emulator->Running() || !MakeFiles(s)) return false;
  s.emulatorPid = bench::EmulatorPid(*s.emulator);
  // The engine's log as mgr-transfer writes it: its records go to a file.
  CLog::GetInstance()->Init(plat::FromUtf8(s.Path("mgr-transfer.log")), CLog::kInfo);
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
  return s.engine->Start() && TakeModels(s);
}

std::vector<Case> Cases(const Setup& s) {
  const std::string& wanted = s.options.cases;
  const std::string mib = std::to_string(s.options.sizes.bigBytes >> 20);
  std::vector<Case> cases;
  if (wanted.find("small") != std::string::npos) {
    cases.push_back({std::to_string(s.options.sizes.files) + " files of " +
                         std::to_string(s.options.sizes.smallBytes >> 10) + " KiB in one folder",
                     {{"engine", &EngineSmall, false},
                      {"curl", &CurlSmall, true},
                      {"curl --parallel-max " + std::to_string(kCurlParallel), &CurlSmallParallel, true}},
                     true,
                     static_cast<double>(s.options.sizes.files)});
  }
  if (wanted.find("up") != std::string::npos) {
    cases.push_back({"one file of " + mib + " MiB up", {{"engine", &EngineBigUp, false}, {"curl", &CurlBigUp, true}},
                     true, 1});
  }
  if (wanted.find("down") != std::string::npos) {
    cases.push_back({"one file of " + mib + " MiB down", {{"engine", &EngineBigDown, false}, {"curl", &CurlBigDown, true}},
                     false, 1});
  }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  setup.options = ParseOptions(argc, argv);
  if (!SetUp(setup)) {
    std::cerr << "set-up failed: " << (setup.emulator ? setup.emulator->Error() : std::string()) << "\n";
    return 1;
  }
  const std::vector<Case> cases = Cases(setup);
  std::vector<Runs> runs(cases.size());
  for (int repetition = 0; repetition < setup.options.repetitions; ++repetition) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      if (!c.upload && !PutCloudBig(setup)) {
        std::cerr << "the file to download did not go up\n";
        return 1;
      }
      for (std::size_t side : bench::TurnOrder(c.sides.size(), repetition)) {
        const Cost cost = Measure(setup, c.sides[side], c.upload);
        std::cerr << c.name << ", " << c.sides[side].name << ", repetition " << repetition + 1 << ": "
                  << (cost.ok ? "" : "FAILED, ") << std::fixed << std::setprecision(2) << cost.seconds << " s\n";
        if (!cost.ok) return 1;
        runs[i][c.sides[side].name].push_back(cost);
      }
    }
  }
  const double megabytes = static_cast<double>(setup.options.sizes.bigBytes) / 1e6;
  for (std::size_t i = 0; i < cases.size(); ++i) PrintCase(cases[i], runs[i], megabytes);
  return 0;
}
