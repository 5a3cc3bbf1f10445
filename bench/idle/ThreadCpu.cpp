/*
 * Reads the counters of a process's threads from /proc into a map by thread id, and turns two such
 * readings into what was used between them. The counters accumulate, so a caller needs one reading
 * before the interval and one after it. Both totals sum the list Busiest makes, so they cover the
 * same threads as its rows.
 */
#include "ThreadCpu.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace idlebench {

namespace {

// The first field of a schedstat line: nanoseconds on the processor.
long long RunNs(const std::string& schedstatLine) { return std::strtoll(schedstatLine.c_str(), nullptr, 10); }

std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The voluntary context switches of a status file.
long long Wakes(const std::string& statusPath) {
  std::ifstream file(statusPath);
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(file, line);) {
    // Matching at the line's start keeps out nonvoluntary_ctxt_switches, which contains the same
    // key.
    if (line.compare(0, key.size(), key) == 0) return std::strtoll(line.c_str() + key.size(), nullptr, 10);
  }
  return 0;
}

}  // namespace

ProcessTicks ReadThreadTicks(pid_t pid) {
  ProcessTicks ticks;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return ticks;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    const auto tid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
    // A thread may end after readdir named it; files that no longer open give an empty name and
    // zeros here, not an error.
    ticks[tid] = ThreadTicks{FirstLine(task + "/comm"), RunNs(FirstLine(task + "/schedstat")), Wakes(task + "/status")};
  }
  ::closedir(dir);
  return ticks;
}

std::vector<ThreadShare> Busiest(const ProcessTicks& before, const ProcessTicks& after) {
  std::vector<ThreadShare> shares;
  for (const auto& [tid, now] : after) {
    const auto then = before.find(tid);
    // A thread missing from the first reading counts from zero. For example, 5,000,000 ns before
    // and 8,000,000 after gives 3,000,000, or 0.003 s.
    const long long used = now.ns - (then == before.end() ? 0 : then->second.ns);
    const long long woke = now.wakes - (then == before.end() ? 0 : then->second.wakes);
    if (used > 0 || woke > 0) shares.push_back({now.name, static_cast<double>(used) / 1e9, woke});
  }
  std::sort(shares.begin(), shares.end(), [](const ThreadShare& a, const ThreadShare& b) { return a.seconds > b.seconds; });
  return shares;
}

double TotalSeconds(const ProcessTicks& before, const ProcessTicks& after) {
  double total = 0;
  for (const ThreadShare& share : Busiest(before, after)) total += share.seconds;
  return total;
}

long long TotalWakes(const ProcessTicks& before, const ProcessTicks& after) {
  long long total = 0;
  for (const ThreadShare& share : Busiest(before, after)) total += share.wakes;
  return total;
}

}  // namespace idlebench
