// Times block summaries and deltas of libdeltasum against rdiff signature and rdiff delta
// on the same files and block size, each run in its own child process, and prints the
// ratios and the peak memory of every run. rdiff runs with its default hash (BLAKE2) and
// with MD4, the nearer match to the summary's MD5. Diff2 writes its delta to a file as
// rdiff does; Diff2V, which keeps it in memory, is timed beside it.
//
//   bench_deltasum [--size-mib=N] [--block=N] [benchmark options]
//
// For the library's side the program runs itself as the child:
//   bench_deltasum --child summary SRC BLOCK OUT | --child diff2v SUMMARY BASESIZE NEW BLOCK
//                  | --child diff2 SUMMARY BASESIZE NEW BLOCK OUT
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "BenchFiles.h"
#include "ChildRun.h"
#include "deltasum/DeltaSum.h"

namespace {

struct Best {
  double seconds = 0;
  double peakMiB = 0;
};

std::map<std::string, Best> g_best;

int ChildMain(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[2], "summary") == 0) {
    return CreateSummaryFile(argv[3], static_cast<unsigned>(std::stoul(argv[4])), argv[5]) == 1 ? 0 : 1;
  }
  if (argc == 7 && std::strcmp(argv[2], "diff2v") == 0) {
    std::vector<DeltaRecord> records;
    return Diff2V(0, argv[3], std::stoi(argv[4]), argv[5], records, std::stoi(argv[6])) == 0 ? 0 : 1;
  }
  if (argc == 8 && std::strcmp(argv[2], "diff2") == 0) {
    return Diff2(0, argv[3], std::stoi(argv[4]), argv[5], argv[7], std::stoi(argv[6])) == 0 ? 0 : 1;
  }
  return 2;
}

std::string Self() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return std::string(path, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void Register(const std::string& name, std::vector<std::string> argv, std::int64_t bytes) {
  benchmark::RegisterBenchmark(name.c_str(), [name, argv, bytes](benchmark::State& state) {
    for (auto _ : state) {
      ChildRun run = RunChild(argv);
      if (!run.ok) {
        state.SkipWithError(("failed: " + argv[0]).c_str());
        return;
      }
      state.SetIterationTime(run.seconds);
      state.counters["peak_MiB"] = run.peakMiB;
      Best& best = g_best[name];
      if (best.seconds == 0 || run.seconds < best.seconds) best.seconds = run.seconds;
      if (run.peakMiB > best.peakMiB) best.peakMiB = run.peakMiB;
    }
    state.SetBytesProcessed(bytes * state.iterations());
  })->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

void PrintRatio(const char* what, const std::string& ours, const std::string& reference) {
  const Best& a = g_best[ours];
  const Best& b = g_best[reference];
  if (a.seconds == 0 || b.seconds == 0) return;
  std::cout << std::fixed << std::setprecision(2) << what << ": deltasum " << a.seconds << " s, rdiff " << b.seconds
            << " s, rdiff/deltasum " << b.seconds / a.seconds << "; peak memory deltasum " << a.peakMiB
            << " MiB, rdiff " << b.peakMiB << " MiB\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return ChildMain(argc, argv);
  std::int64_t size = bench::TakeOption(argc, argv, "--size-mib=", 1024) * 1024 * 1024;
  std::int64_t block = bench::TakeOption(argc, argv, "--block=", 4096);
  benchmark::Initialize(&argc, argv);

  BenchFiles files(size, block);
  if (!files.Ready()) {
    std::cerr << "bench_deltasum: can't write the test files\n";
    return 1;
  }
  std::cout << "files of " << size / (1024 * 1024) << " MiB, blocks of " << block << " bytes, "
            << files.ChangedBlocks() << " of " << size / block << " blocks changed\n";
  const std::string b = std::to_string(block);
  Register("summary/deltasum", {Self(), "--child", "summary", files.File("base"), b, files.File("base.sum")}, size);
  Register("summary/rdiff", {"rdiff", "-f", "-b", b, "signature", files.File("base"), files.File("base.sig")}, size);
  Register("summary/rdiff-md4",
           {"rdiff", "-f", "-H", "md4", "-b", b, "signature", files.File("base"), files.File("base.md4sig")}, size);
  const std::string baseSize = std::to_string(size);
  Register("Diff2V/deltasum", {Self(), "--child", "diff2v", files.File("base.sum"), baseSize, files.File("new"), b},
           size);
  Register("Diff2/deltasum",
           {Self(), "--child", "diff2", files.File("base.sum"), baseSize, files.File("new"), b, files.File("diff")},
           size);
  Register("delta/rdiff", {"rdiff", "-f", "delta", files.File("base.sig"), files.File("new"), files.File("delta")}, size);
  Register("delta/rdiff-md4",
           {"rdiff", "-f", "delta", files.File("base.md4sig"), files.File("new"), files.File("delta.md4")}, size);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  PrintRatio("summary (BLAKE2)", "summary/deltasum", "summary/rdiff");
  PrintRatio("summary (MD4)", "summary/deltasum", "summary/rdiff-md4");
  PrintRatio("delta to a file (BLAKE2)", "Diff2/deltasum", "delta/rdiff");
  PrintRatio("delta to a file (MD4)", "Diff2/deltasum", "delta/rdiff-md4");
  PrintRatio("delta in memory (BLAKE2)", "Diff2V/deltasum", "delta/rdiff");
  std::cout << "summary table: " << size / block << " blocks, summary file " << (size / block) * 20 / (1024 * 1024)
            << " MiB\n";
  return 0;
}
