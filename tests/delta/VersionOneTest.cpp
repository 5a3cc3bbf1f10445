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
// did not return 1 ("<result N> and a file" when it made an output file all the same).
std::string Lines(const std::string& base, const std::string& newBytes, int layout) {
  DeltaFiles files;
  std::string summary = files.Summary(base, 4096);
  std::string out = files.Path("out");
  int result = Diff(layout, summary.c_str(), static_cast<unsigned>(base.size()), files.Put("new", newBytes).c_str(),
                    out.c_str());
  if (result == 1) return support::ReadFile(out);
  struct stat st{};
  return "<result " + std::to_string(result) + ">" + (::stat(out.c_str(), &st) == 0 ? " and a file" : "");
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
      {"nothing in common", kA, kX, 0, "<result 0>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.base, c.newBytes, c.layout), c.lines) << c.what << ", layout " << c.layout;
}

// The closing "0" line: written only when the walk ends on misses, that is when the
// position the layout prints moved on after the last match, and then up to the end of the
// new file (layout 0) or the base size (layout 1); a walk that ends on a match closes with
// nothing, whatever follows it; other layouts never close.
TEST(Diff, ClosingLine) {
  const std::string kTail = RandomBytes(5000, 35);
  const Case cases[] = {
      {"new file exactly the base", kA, kA, 0, "1,0-4095,0-4095\r\n"},
      {"new file exactly the base", kA, kA, 1, "1,0-4095,0-4095\r\n"},
      {"F0 = N: one block and 5000 new bytes", kA, kA + kTail, 0, "1,0-4095,0-4095\r\n"},
      {"F0 = N: bytes appended after the last block", kA + kB, kA + kB + "tail", 0,
       "1,0-4095,0-4095\r\n1,4096-8191,4096-8191\r\n"},
      {"F0 < N: a new last block", kA + kB, kA + kX, 0, "1,0-4095,0-4095\r\n0,4096-8191,4096-8191\r\n"},
      {"F0 < N < F: the line runs to the file's end", kA + kB, kA + kX + kTail, 0,
       "1,0-4095,0-4095\r\n0,4096-13191,4096-13191\r\n"},
      {"P1 = P: base blocks removed at the end", kA + kB + kC, kA, 1, "1,0-4095,0-4095\r\n"},
      {"P1 < P: the line runs to the base size", kA + kB.substr(0, 100), kA + kX, 1,
       "1,0-4095,0-4095\r\n0,4096-4195,4096-4195\r\n"},
      {"layout 2 never closes", kA + kB, kA + kX, 2, "1,0-4095,0-4095\r\n"},
      {"empty new file", kA, "", 0, "<result 0>"},
      {"empty new file", kA, "", 1, "<result 0>"},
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
