// What a running process holds, read from /proc: its resident memory (anonymous and
// file-backed apart), descriptors and threads, and the bytes of a folder it writes in; and
// the machine's load beside it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soak {

struct ProcessSample {
  double seconds = 0;       // since the soak began
  std::int64_t rssKib = 0;  // VmRSS
  std::int64_t anonKib = 0;  // RssAnon: the heap, stacks and anonymous mappings
  std::int64_t fileKib = 0;  // RssFile: libraries, fonts and mapped files
  int descriptors = 0;
  int threads = 0;
  std::uint64_t folderBytes = 0;  // the files below the watched folder
  int round = 0;                  // the soak's round when the sample was taken
  double load = 0;                // the machine's load average over the last minute
};

// The process's figures now; nothing when it is gone. folder may be empty.
std::optional<ProcessSample> SampleProcess(pid_t pid, const std::string& folder);

// The samples of a soak's samples.csv (as Sampler writes it), oldest first; empty when the
// file cannot be read.
std::vector<ProcessSample> ReadSamples(const std::string& csv);

// The bytes of the regular files below folder (0 when it is missing).
std::uint64_t FolderBytes(const std::string& folder);

}  // namespace soak
