// Times the backup engine as mgr-backup run serves folders, in this process against the
// emulator: the first backup of a folder of many small files in a tree of folders, beside
// the curl tool sending the same kind of requests (taken from the engine's run in the
// emulator's journal) for as many files of that size, one transfer after the other and up
// to 16 at once; the change detection latency, from a file written in a served folder to
// its upload's announcement at the emulator; and the processor time the engine takes while
// it watches a large tree in which nothing changes.
//
// The first backups take turns with curl's runs within each repetition (each side opening
// one in turn), each on files of its own; every figure is printed as min / median / max
// over the repetitions, each ratio from the runs of one repetition. Per run: files per
// second; the client's processor time per file with its system part and its context
// switches (the engine's threads: this process without the thread that waits for the end;
// curl's side: its processes); the emulator's processor time per file; and the requests
// the emulator received per file, by kind. What this process does for curl's side between
// its runs (request bodies, config files, the replies read back) is taken out of that side's
// time and printed apart.
//
//   bench_backup_engine [--files=N] [--small-kib=K] [--repetitions=R] [--idle-files=N]
//                       [--idle-seconds=S] [--changes=N]
//   (defaults 10000 files of 4 KiB in 100 folders, 3 repetitions; 100000 files in 1000
//   folders watched for 20 s; 5 changes)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BackupSide.h"
#include "BenchOptions.h"
#include "CurlSide.h"
#include "Log/Log.h"
#include "ProcessCost.h"
#include "ServiceBench.h"
#include "Spread.h"
#include "Usage.h"
#include "plat/Text.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRoot[] = "00019700101000000001";
constexpr int kFolders = 100;
constexpr int kIdleFolders = 1000;
constexpr int kDoneSeconds = 3600;
constexpr int kCurlParallel = 16;  // as many transfers at once as the engine's pool sends
// A journal of tens of thousands of requests takes the emulator longer than the admin
// requests' usual 10 s to write out when the machine is loaded.
constexpr int kJournalSeconds = 300;

struct Options {
  int files = 10000;
  std::size_t smallBytes = 4096;
  int repetitions = 3;
  int idleFiles = 100000;
  int idleSeconds = 20;
  int changes = 5;
};

// What one first backup cost, and the requests the emulator received by kind.
struct Cost {
  bool ok = false;
  double seconds = 0;
  double clientCpu = 0;
  double clientSystemCpu = 0;
  double clientSwitches = 0;
  double emulatorCpu = 0;
  bench::Preparation::Spent preparation;  // curl's side: this process's, not in its figures
  bool journalRead = false;  // false: the requests below are not known
  double journalSeconds = 0;
  std::map<std::string, int> requests;
};

struct Setup {
  Options options;
  support::TempHome home;  // ORVANEMGR_HOME of this process: the emulator's client home
  support::TempDir work;
  std::unique_ptr<support::Emulator> emulator;
  pid_t emulatorPid = -1;
  std::unique_ptr<BackupSide> engine;  // made once the client home is prepared
  std::unique_ptr<CurlSide> curl;
  int repetition = 0;  // the one under way: each side's files of it have bodies of their own

  std::string Path(const std::string& name) const { return work.File(name); }
  std::string Tree() const { return Path("tree" + std::to_string(repetition)); }
  std::string CurlFolder(bool parallel) const {
    return (parallel ? "curlp" : "curl") + std::to_string(repetition);
  }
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

std::vector<LocalFile> CurlFiles(const Setup& s, bool parallel) {
  std::vector<LocalFile> files;
  const std::string folder = s.Path(s.CurlFolder(parallel));
  for (int i = 0; i < s.options.files; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bin";
    files.push_back({folder + "/" + name, name, s.options.smallBytes, {}});
  }
  return files;
}

// The files of every repetition: the engine's tree and curl's two folders, each body made
// of a seed of its own, so that the service never holds one already.
bool MakeFiles(const Setup& s) {
  const int files = s.options.files;
  for (int r = 0; r < s.options.repetitions; ++r) {
    const unsigned base = 1000 + static_cast<unsigned>(r * 3 * files);
    if (!MakeTree(s.Path("tree" + std::to_string(r)), files, s.options.smallBytes, base)) return false;
    for (int i = 0; i < files; ++i) {
      const std::string name = "/f" + std::to_string(i) + ".bin";
      const unsigned seed = base + static_cast<unsigned>(files + i);
      if (!WriteFile(s.Path("curl" + std::to_string(r)) + name, s.options.smallBytes, seed) ||
          !WriteFile(s.Path("curlp" + std::to_string(r)) + name, s.options.smallBytes, seed + files))
        return false;
    }
  }
  return true;
}

// What a request asks: its method and path, and for a service request the root element of
// its body; an upload's data goes by the start of its path.
std::string KindOf(const support::JournalEntry& entry) {
  const std::string data = "/transfer/upload/";
  const std::size_t at = entry.path.find(data);
  if (at != std::string::npos) return entry.method + " " + entry.path.substr(0, at + data.size()) + "...";
  std::string kind = entry.method + " " + entry.path;
  for (std::size_t open = entry.body.find('<'); open != std::string::npos; open = entry.body.find('<', open + 1)) {
    const char next = open + 1 < entry.body.size() ? entry.body[open + 1] : '?';
    if (next == '?' || next == '!') continue;
    const std::size_t end = entry.body.find_first_of(" />", open + 1);
    return kind + " <" + entry.body.substr(open + 1, end - open - 1) + ">";
  }
  return kind;
}

std::map<std::string, int> RequestKinds(const std::vector<support::JournalEntry>& journal) {
  std::map<std::string, int> kinds;
  for (const support::JournalEntry& entry : journal) ++kinds[KindOf(entry)];
  return kinds;
}

// One side of the first backup.
struct Side {
  std::string name;
  bool (*run)(Setup&);
  bool curl;
};

// Each run starts with no dirty page of an earlier one waiting to be written back.
Cost Measure(Setup& s, const Side& side) {
  ::sync();
  Cost cost;
  const double emulator = bench::ProcessCpu(s.emulatorPid);
  const auto usage = [&] { return side.curl ? bench::Usage::Of(RUSAGE_CHILDREN) : bench::Usage::Engine(); };
  const bench::Usage before = usage();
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
  const Clock::time_point read = Clock::now();
  std::vector<support::JournalEntry> journal;
  cost.journalRead = s.emulator->ReadJournal(&journal, kJournalSeconds);
  cost.journalSeconds = bench::SecondsSince(read);
  cost.requests = RequestKinds(journal);
  s.emulator->Reset();
  return cost;
}

bool EngineFirstBackup(Setup& s) { return s.engine->Bind(s.Tree(), kRoot) && s.engine->AwaitDone(s.Tree(), kDoneSeconds); }

bool CurlUpload(Setup& s, bool parallel) {
  s.curl->SetParallel(parallel ? kCurlParallel : 0);
  const bool ok = s.curl->UploadFolder(s.CurlFolder(parallel), kRoot, CurlFiles(s, parallel));
  s.curl->SetParallel(0);
  return ok;
}

bool CurlSerial(Setup& s) { return CurlUpload(s, false); }
bool CurlParallel(Setup& s) { return CurlUpload(s, true); }

std::vector<Side> Sides() {
  return {{"engine", &EngineFirstBackup, false},
          {"curl", &CurlSerial, true},
          {"curl --parallel-max " + std::to_string(kCurlParallel), &CurlParallel, true}};
}

using Runs = std::vector<std::vector<Cost>>;  // by side, one per repetition

using bench::FigureText;
using bench::RatioText;

// The requests of the runs whose journal was read; a kind below a thousandth a file shows as
// 0.000, so the count of each run is given too.
void PrintRequests(const std::vector<Cost>& all, double files) {
  std::vector<Cost> runs;
  for (const Cost& cost : all)
    if (cost.journalRead) runs.push_back(cost);
  if (runs.size() < all.size()) {
    std::cout << "    requests: the emulator's journal was not read after " << all.size() - runs.size() << " of "
              << all.size() << " runs, left out\n";
  }
  std::set<std::string> kinds;
  for (const Cost& cost : runs)
    for (const auto& entry : cost.requests) kinds.insert(entry.first);
  for (const std::string& kind : kinds) {
    const auto count = [&](const Cost& c) {
      const auto found = c.requests.find(kind);
      return found == c.requests.end() ? 0.0 : static_cast<double>(found->second);
    };
    std::cout << "    requests per file " << FigureText(runs, 3, [&](const Cost& c) { return count(c) / files; })
              << " (" << FigureText(runs, 0, count) << " a run): " << kind << "\n";
  }
}

void PrintFirst(const Setup& s, const std::vector<Side>& sides, const Runs& runs) {
  const double files = s.options.files;
  const auto rate = [&](const Cost& cost) { return files / cost.seconds; };
  const auto perFile = [&](double Cost::*figure) {
    return [figure, files](const Cost& cost) { return cost.*figure * 1e6 / files; };
  };
  std::cout << "first backup of " << s.options.files << " files of " << s.options.smallBytes / 1024 << " KiB in "
            << kFolders << " folders, curl's in one folder (min / median / max of " << runs[0].size()
            << " repetitions)\n";
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const std::vector<Cost>& r = runs[i];
    std::cout << "  " << sides[i].name << ": " << FigureText(r, 0, rate) << " files/s\n    client CPU per file "
              << FigureText(r, 0, perFile(&Cost::clientCpu)) << " us, of it system "
              << FigureText(r, 0, perFile(&Cost::clientSystemCpu)) << " us; context switches per file "
              << FigureText(r, 1, [&](const Cost& c) { return c.clientSwitches / files; })
              << "\n    emulator CPU per file " << FigureText(r, 0, perFile(&Cost::emulatorCpu)) << " us\n";
    if (sides[i].curl) {
      std::cout << "    requests prepared in this process, apart from the figures above: "
                << FigureText(r, 0, [&](const Cost& c) { return c.preparation.seconds * 1e6 / files; })
                << " us per file, of processor time "
                << FigureText(r, 0, [&](const Cost& c) { return c.preparation.cpu * 1e6 / files; }) << " us\n";
    }
    PrintRequests(r, files);
  }
  for (std::size_t i = 1; i < sides.size(); ++i) {
    std::cout << "  engine / " << sides[i].name << ": speed " << RatioText(runs[0], runs[i], rate) << ", client CPU "
              << RatioText(runs[0], runs[i], [](const Cost& c) { return c.clientCpu; }) << ", emulator CPU "
              << RatioText(runs[0], runs[i], [](const Cost& c) { return c.emulatorCpu; }) << "\n";
  }
}

// The sides take turns within each repetition; runs keeps the repetitions every side ended
// well. False when a run failed, which ends the runs.
bool RunFirstBackups(Setup& s, const std::vector<Side>& sides, Runs& runs) {
  runs.assign(sides.size(), {});
  bool ok = true;
  for (s.repetition = 0; ok && s.repetition < s.options.repetitions; ++s.repetition) {
    std::vector<Cost> repetition(sides.size());
    for (std::size_t side : bench::TurnOrder(sides.size(), s.repetition)) {
      repetition[side] = Measure(s, sides[side]);
      const Cost& cost = repetition[side];
      std::cerr << "first backup, " << sides[side].name << ", repetition " << s.repetition + 1 << ": "
                << (cost.ok ? "" : "FAILED, ") << std::fixed << std::setprecision(2) << cost.seconds << " s; journal "
                << (cost.journalRead ? "read" : "NOT READ") << " in " << cost.journalSeconds << " s\n";
      ok = ok && cost.ok;
      if (!ok) break;
    }
    for (std::size_t side = 0; ok && side < sides.size(); ++side) runs[side].push_back(repetition[side]);
  }
  s.repetition = 0;
  return ok;
}

// From a file written in the served folder to the announcement of its upload, as the
// emulator received it; one figure a change, in ms.
std::vector<double> ChangeLatencies(Setup& s) {
  std::vector<double> latencies;
  const std::string root = s.Tree();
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

void PrintLatencies(std::vector<double> latencies, int wanted) {
  if (static_cast<int>(latencies.size()) < wanted) std::cout << "change detection: a change did not go up\n";
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  std::cout << std::fixed << std::setprecision(0) << "change detection latency (write to upload start) over "
            << latencies.size() << " changes: min " << latencies.front() << " ms, median "
            << latencies[latencies.size() / 2] << " ms, max " << latencies.back() << " ms\n";
}

bool SetUp(Setup& s) {
  // The engine's log as mgr-backup run writes it: its records go to a file.
  CLog::GetInstance()->Init(plat::FromUtf8(s.Path("mgr-backup.log")), CLog::kInfo);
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
  return MakeFiles(s);
}

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  Options& options = setup.options;
  options.files = static_cast<int>(bench::TakeOption(argc, argv, "--files=", options.files));
  options.smallBytes = static_cast<std::size_t>(bench::TakeOption(argc, argv, "--small-kib=", 4)) << 10;
  options.repetitions = static_cast<int>(bench::TakeOption(argc, argv, "--repetitions=", options.repetitions));
  options.idleFiles = static_cast<int>(bench::TakeOption(argc, argv, "--idle-files=", options.idleFiles));
  options.idleSeconds = static_cast<int>(bench::TakeOption(argc, argv, "--idle-seconds=", options.idleSeconds));
  options.changes = static_cast<int>(bench::TakeOption(argc, argv, "--changes=", options.changes));
  if (!SetUp(setup)) {
    std::cerr << "set-up failed: " << (setup.emulator ? setup.emulator->Error() : std::string()) << "\n";
    return 1;
  }
  const std::vector<Side> sides = Sides();
  Runs runs;
  const bool backedUp = RunFirstBackups(setup, sides, runs);
  if (!runs[0].empty()) PrintFirst(setup, sides, runs);
  if (backedUp) PrintLatencies(ChangeLatencies(setup), options.changes);
  double idle = 0;
  if (options.idleFiles > 0 && IdleCpu(setup, &idle)) {
    std::cout << std::fixed << std::setprecision(3) << "idle over " << options.idleFiles << " watched files in "
              << kIdleFolders << " folders: " << idle << " s of processor time in " << options.idleSeconds << " s ("
              << std::setprecision(2) << idle * 100 / options.idleSeconds << "% of one core)\n";
  } else if (options.idleFiles > 0) {
    std::cout << "idle: the watched tree did not go up\n";
  }
  setup.engine->Stop();
  setup.engine.reset();
  return backedUp ? 0 : 1;
}
