#pragma once

#include <string>
#include <vector>

namespace servicetest {

struct ToolResult {
  int exitCode = -1;   // -1 when the tool could not be started or did not exit normally
  std::string output;  // its standard output
};

// Runs a system tool found on PATH (gzip, sqlite3) with these arguments, no shell, and
// waits for it.
ToolResult RunTool(const std::vector<std::string>& argv);

}  // namespace servicetest
