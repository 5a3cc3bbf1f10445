// Processes of a journey: started without a shell with their output in a log file, and
// found again by an entry of their environment.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace journey {

// Starts argv (argv[0] looked up in PATH) with standard input from /dev/null and standard
// output and error appended to log; the pid, or -1. The caller reaps it.
pid_t SpawnWithLog(const std::vector<std::string>& argv, const std::string& log);

// The processes (of any parent) whose environment holds the entry "NAME=value" exactly.
std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry);

}  // namespace journey
