#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace idlebench {

// The processor time of each thread of a process, by thread id, with the thread's name, read
// from /proc: the scheduler's run time in nanoseconds (schedstat), exact, unlike the user and
// system times of stat, which charge a whole clock tick to the thread that runs when the tick
// comes (and a thread woken by a timer often runs just then); and its wake-ups, the times it
// gave up the processor to wait (voluntary context switches of status), each ended by one.
struct ThreadTicks {
  std::string name;
  long long ns = 0;
  long long wakes = 0;
};
using ProcessTicks = std::map<pid_t, ThreadTicks>;

ProcessTicks ReadThreadTicks(pid_t pid);

// One thread's share of an interval: its name, seconds of processor time and wake-ups.
struct ThreadShare {
  std::string name;
  double seconds = 0;
  long long wakes = 0;
};

// The run time of the threads alive at the second reading, in seconds, and their wake-ups.
double TotalSeconds(const ProcessTicks& before, const ProcessTicks& after);
long long TotalWakes(const ProcessTicks& before, const ProcessTicks& after);

// What each thread used between two readings (threads that ended in between are left out),
// busiest first, those that neither ran nor woke left out.
std::vector<ThreadShare> Busiest(const ProcessTicks& before, const ProcessTicks& after);

}  // namespace idlebench
