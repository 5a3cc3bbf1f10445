/*
 * Runs deltasum-cli as a child process and checks its exit codes, standard output and result
 * files. The expected values come from elsewhere: md5sum for digests, the library called in this
 * process for summaries, and record lines written out by hand for the two diff commands. Each test
 * works in a folder of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeltaFiles.h"
#include "deltasum/DeltaSum.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

using deltatest::DeltaFiles;
using deltatest::RandomBytes;
using support::RunProgram;

namespace {

std::string Cli() { return support::ProgramFile("deltasum-cli"); }

}  // namespace

// `md5` prints what md5sum prints, for files around the library's read size.
TEST(DeltasumCli, Md5AgreesWithMd5sum) {
  DeltaFiles files;
  for (std::size_t size : {0, 3, 65536, 65537, 1000000}) {
    std::string path = files.Put("f" + std::to_string(size), RandomBytes(size, 40));
    support::ProgramRun ours = RunProgram({Cli(), "md5", path});
    support::ProgramRun reference = RunProgram({"md5sum", path});
    ASSERT_EQ(ours.exitCode, 0) << size;
    ASSERT_EQ(reference.exitCode, 0) << "md5sum must be installed";
    // md5sum prints the file name after the digest, so only its 32 hex digits are compared, plus
    // our newline.
    EXPECT_EQ(ours.output, reference.output.substr(0, 32) + "\n") << size;
  }
}

// Each command passes its arguments in the export's order and succeeds with exit code 0,
// producing the files the library produces and printing nothing.
TEST(DeltasumCli, CommandsRunTheExports) {
  DeltaFiles files;
  std::string base = files.Put("base", RandomBytes(10000, 41));
  // The extra first byte shifts the whole base by one. The diff2 below must therefore give one new
  // byte at offset 0, then a copy of all 10000 base bytes.
  std::string changed = files.Put("new", "#" + support::ReadFile(base));
  std::string summary = files.Path("sum");
  support::ProgramRun run = RunProgram({Cli(), "summary", base, "4096", summary});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  ASSERT_EQ(CreateSummaryFile(base.c_str(), 4096, files.Path("lib.sum").c_str()), 1);
  EXPECT_EQ(support::ReadFile(summary), support::ReadFile(files.Path("lib.sum")));

  run = RunProgram({Cli(), "diff2", "0", summary, "10000", changed, files.Path("d2"), "4096"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "") << "no timing or other lines on standard output";
  EXPECT_EQ(support::ReadFile(files.Path("d2")), "0,0,1\r\n1,0,10000\r\n");

  // diff takes no block length. Its lines hold inclusive ranges and stay one per block: 10000
  // bytes give 4096, 4096 and the remaining 1808, which is 8192-9999.
  run = RunProgram({Cli(), "diff", "0", summary, "10000", base, files.Path("d1")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(support::ReadFile(files.Path("d1")),
            "1,0-4095,0-4095\r\n1,4096-8191,4096-8191\r\n1,8192-9999,8192-9999\r\n");
}

// A failing export gives exit code 1; a wrong command line gives 2 and runs nothing.
TEST(DeltasumCli, ExitCodes) {
  DeltaFiles files;
  std::string file = files.Put("f", "abc");
  std::string missing = files.Path("missing");
  // Code 1 needs a command line that parses: mode 2 is a valid number, so the export itself
  // refuses it. Sizes such as "16x", "-16" or an empty string already fail as arguments and give
  // 2.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"md5", missing}, 1},
      {{"summary", missing, "16", files.Path("s")}, 1},
      {{"diff2", "0", missing, "3", file, files.Path("o"), "16"}, 1},
      {{"diff2", "2", file, "3", file, files.Path("o"), "16"}, 1},
      {{"diff", "0", missing, "3", file, files.Path("o")}, 1},
      {{}, 2},
      {{"nosuch"}, 2},
      {{"md5"}, 2},
      {{"md5", file, file}, 2},
      {{"summary", file, "16x", files.Path("s")}, 2},
      {{"summary", file, "-16", files.Path("s")}, 2},
      {{"diff2", "0", file, "", file, files.Path("o"), "16"}, 2},
  };
  for (const auto& [args, code] : cases) {
    std::vector<std::string> argv = {Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(RunProgram(argv).exitCode, code) << (args.empty() ? "(none)" : args[0]) << " " << args.size();
  }
}
