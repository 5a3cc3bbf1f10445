#pragma once

#include <string>
#include <vector>

namespace deltatest {

struct RunResult {
  int exitCode = -1;  // -1 when the program could not be started or did not exit normally
  std::string output;  // standard output
};

// Runs a program found on PATH (or by path) with these arguments, no shell, and waits for it.
RunResult RunProgram(const std::vector<std::string>& argv);

// A file beside the test program: the program folder.
std::string ProgramFile(const std::string& name);

}  // namespace deltatest
