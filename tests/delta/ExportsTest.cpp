#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "support/ProgramRun.h"

// The shared library makes exactly its five functions visible; everything else, the MD5
// unit included, stays hidden.
TEST(DeltasumLibrary, ExportsOnlyItsFunctions) {
  support::ProgramRun nm = support::RunProgram({"nm", "-D", "--defined-only", support::ProgramFile("libdeltasum.so")});
  ASSERT_EQ(nm.exitCode, 0) << "nm (binutils) must be installed";
  std::set<std::string> names;
  std::istringstream lines(nm.output);
  for (std::string address, type, name; lines >> address >> type >> name;) {
    if (name.rfind("__", 0) != 0) names.insert(name);  // leave out toolchain and sanitizer symbols
  }
  EXPECT_EQ(names, (std::set<std::string>{"CreateSummaryFile", "Diff", "Diff2", "Diff2V", "MD5File"}));
}
