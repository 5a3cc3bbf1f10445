#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "DeltaFiles.h"
#include "deltasum/DeltaSum.h"
#include "support/TempHome.h"

using deltatest::DeltaFiles;
using deltatest::RandomBytes;

namespace {

const std::string kA = RandomBytes(4096, 31);
const std::string kB = RandomBytes(4096, 32);
const std::string kC = RandomBytes(4096, 33);
const std::string kX = RandomBytes(4096, 34);

struct Case {
  const char* what;
  std::string base;
  std::string newBytes;
  int layout;
  std::string lines;
};

// Runs Diff with the base's own size; the output file's text, or "<result N>" when Diff
// did not return 1.
std::string Lines(const std::string& base, const std::string& newBytes, int layout) {
  DeltaFiles files;
  std::string summary = files.Summary(base, 4096);
  std::string out = files.Path("out");
  int result = Diff(layout, summary.c_str(), static_cast<unsigned>(base.size()), files.Put("new", newBytes).c_str(),
                    out.c_str());
  return result == 1 ? support::ReadFile(out) : "<result " + std::to_string(result) + ">";
}

}  // namespace

// The alignment lines for typical edits, in both layouts. A stretch skipped in the
// direction the layout does not print gives no line.
TEST(Diff, AlignmentLines) {
  const Case cases[] = {
      {"identical", kA + kB, kA + kB, 0, "1,0-4095,0-4095\r\n1,4096-8191,4096-8191\r\n"},
      {"identical", kA + kB, kA + kB, 1, "1,0-4095,0-4095\r\n1,4096-8191,4096-8191\r\n"},
      {"short last base block", kA + kB.substr(0, 100), kA + kB.substr(0, 100), 0,
       "1,0-4095,0-4095\r\n1,4096-4195,4096-4195\r\n"},
      {"block inserted", kA + kB, kA + kX + kB, 0, "1,0-4095,0-4095\r\n0,4096-8191,4096-8191\r\n1,8192-12287,4096-8191\r\n"},
      {"block inserted", kA + kB, kA + kX + kB, 1, "1,0-4095,0-4095\r\n1,4096-8191,8192-12287\r\n"},
      {"block deleted", kA + kB + kC, kA + kC, 0, "1,0-4095,0-4095\r\n1,4096-8191,8192-12287\r\n"},
      {"block deleted", kA + kB + kC, kA + kC, 1, "1,0-4095,0-4095\r\n0,4096-8191,4096-8191\r\n1,8192-12287,4096-8191\r\n"},
      {"data appended", kA + kB, kA + kB + "tail", 0, "1,0-4095,0-4095\r\n1,4096-8191,4096-8191\r\n0,8192-8195,8192-8195\r\n"},
      {"blocks removed at the end", kA + kB + kC, kA, 1, "1,0-4095,0-4095\r\n0,4096-12287,4096-12287\r\n"},
      {"layout 2 writes nothing after the last match", kA + kB, kA + kB + "tail", 2,
       "1,0-4095,0-4095\r\n1,4096-8191,4096-8191\r\n"},
      {"nothing in common", kA, kX, 0, "<result 0>"},
      {"empty new file", kA, "", 0, "<result 0>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.base, c.newBytes, c.layout), c.lines) << c.what << ", layout " << c.layout;
}

// Refusals give -1; a new file that matches nothing gives 0; neither makes an output file.
TEST(Diff, RefusalsAndNoMatchMakeNoFile) {
  DeltaFiles files;
  std::string summary = files.Summary(kA, 4096);
  std::string newFile = files.Put("new", kA);
  std::string out = files.Path("out");
  EXPECT_EQ(Diff(0, nullptr, 4096, newFile.c_str(), out.c_str()), -1);
  EXPECT_EQ(Diff(0, summary.c_str(), 4096, nullptr, out.c_str()), -1);
  EXPECT_EQ(Diff(0, summary.c_str(), 4096, newFile.c_str(), nullptr), -1);
  EXPECT_EQ(Diff(0, files.Path("missing").c_str(), 4096, newFile.c_str(), out.c_str()), -1);
  EXPECT_EQ(Diff(0, summary.c_str(), 4096, files.Path("missing").c_str(), out.c_str()), -1);
  EXPECT_EQ(Diff(0, summary.c_str(), 0x80000000u, newFile.c_str(), out.c_str()), -1);
  EXPECT_EQ(Diff(0, summary.c_str(), 4096, files.Put("other", kX).c_str(), out.c_str()), 0);
  struct stat st{};
  EXPECT_NE(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(Diff(0, summary.c_str(), 4096, newFile.c_str(), "/dev/full"), -1);
}

// Files whose alignment tables would be too large are refused before the new file is
// read (a sparse new file here).
TEST(Diff, OversizedAlignmentIsRefused) {
  DeltaFiles files;
  std::string summary = files.Put("big.sum", std::string(20 * 4097, '\0'));
  std::string newFile = files.Put("new", "");
  ASSERT_EQ(::truncate(newFile.c_str(), std::int64_t{4096} * 4097), 0);
  EXPECT_EQ(Diff(0, summary.c_str(), 4096 * 4097, newFile.c_str(), files.Path("out").c_str()), -1);
}
