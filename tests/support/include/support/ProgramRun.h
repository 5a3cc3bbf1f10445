#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace support {

struct ProgramRun {
  int exitCode = -1;   // -1 when the program could not be started or did not exit normally
  std::string output;  // its standard output
};

// Runs a program found on PATH (or by path) with these arguments, no shell, and waits for
// it to end.
ProgramRun RunProgram(const std::vector<std::string>& argv);
// The same with input on its standard input (written whole before its output is read, so
// keep it below a pipe's 64 KiB), which then ends.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::optional<std::string>& input);

// The entry names `unzip -l` lists for an archive (a failed listing fails the test).
std::set<std::string> ZipEntryNames(const std::string& archive);

// A file beside the test program: the program folder.
std::string ProgramFile(const std::string& name);

}  // namespace support
