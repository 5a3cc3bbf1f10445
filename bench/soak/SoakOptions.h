// The soak's options, taken from the command line before GoogleTest sees it:
//
//   bench_soak [--minutes=60] [--round-seconds=120] [--sample-seconds=10] [--out=DIR]
//              [--profiler=heaptrack|massif] [--client-env=NAME=value ...]
//   bench_soak --report=DIR/samples.csv
//
// DIR (default soak-YYYYmmdd-HHMMSS in the current folder) receives samples.csv, a sample
// every --sample-seconds; report.txt, the summary printed at the end; and the profiler's
// data: heaptrack.Orvanemgr.zst (read it with heaptrack_print or heaptrack --analyze) or
// massif.out (ms_print). --report prints the summary of an earlier soak's samples and
// ends. Each --client-env adds a setting to the client's environment (an
// allocator tunable, for example, to compare its effect with the same rounds).
#pragma once

#include <string>
#include <vector>

namespace soak {

struct SoakOptions {
  int minutes = 60;
  int roundSeconds = 120;
  int sampleSeconds = 10;
  std::string out;
  std::string profiler;  // "", "heaptrack" or "massif"
  std::vector<std::string> clientEnvironment;  // "NAME=value"
  std::string report;  // a samples.csv to summarise instead of a soak
};

// The options of this run (set once by TakeOptions).
SoakOptions& Options();

// Takes the options out of the arguments, makes the output folder; false with a reason
// on error when an option is wrong or the folder cannot be made.
bool TakeOptions(int& argc, char** argv, std::string* error);

// The program and arguments that run the client under the profiler, its data in the
// output folder.
std::vector<std::string> ProfilerLauncher(const SoakOptions& options);

}  // namespace soak
