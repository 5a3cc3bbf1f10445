/*
 * Takes one reading of a process from /proc and loads earlier readings back from CSV.
 * SampleProcess reads the status text once and picks its fields from that copy, then counts
 * descriptors and folder bytes by walking directories. Walks use error codes instead of
 * exceptions, since entries can vanish meanwhile; one that fails midway returns the count so far.
 */
#include "ProcessSample.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace soak {
namespace {

// The number after "Name:" in /proc/PID/status.
std::int64_t StatusField(const std::string& status, const std::string& name) {
  const std::size_t at = status.find("\n" + name + ":");
  if (at == std::string::npos) return 0;
  // The 2 skips the newline and the colon: for VmRSS, 7 characters. Extraction then passes the
  // blanks and stops before the unit.
  std::istringstream rest(status.substr(at + name.size() + 2));
  std::int64_t value = 0;
  rest >> value;
  return value;
}

int Entries(const std::string& folder) {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++count;
  return count;
}

}  // namespace

std::vector<ProcessSample> ReadSamples(const std::string& csv) {
  std::vector<ProcessSample> samples;
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line)) {
    for (char& c : line) c = c == ',' ? ' ' : c;
    std::istringstream fields(line);
    ProcessSample s;
    // A row lacking any of these eight fields is dropped, such as a last line cut short; load is
    // read apart, so a row without it stays, with load 0.
    if (fields >> s.seconds >> s.rssKib >> s.anonKib >> s.fileKib >> s.descriptors >> s.threads >> s.folderBytes >>
        s.round) {
      fields >> s.load;
      samples.push_back(s);
    }
  }
  return samples;
}

std::uint64_t FolderBytes(const std::string& folder) {
  std::uint64_t bytes = 0;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from error, so a file that vanishes before its size is read is skipped without
    // ending the walk.
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) {
      const auto size = it->file_size(sizeError);
      if (!sizeError) bytes += size;
    }
  }
  return bytes;
}

std::optional<ProcessSample> SampleProcess(pid_t pid, const std::string& folder) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream in(proc + "/status");
  if (!in) return std::nullopt;
  std::stringstream text;
  // The leading newline lets StatusField match the first line too.
  text << "\n" << in.rdbuf();
  const std::string status = text.str();
  ProcessSample sample;
  sample.rssKib = StatusField(status, "VmRSS");
  sample.anonKib = StatusField(status, "RssAnon");
  sample.fileKib = StatusField(status, "RssFile");
  sample.threads = static_cast<int>(StatusField(status, "Threads"));
  sample.descriptors = Entries(proc + "/fd");
  if (!folder.empty()) sample.folderBytes = FolderBytes(folder);
  std::ifstream("/proc/loadavg") >> sample.load;
  return sample;
}

}  // namespace soak
