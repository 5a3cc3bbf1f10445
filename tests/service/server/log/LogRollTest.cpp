#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <vector>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "server/src/log/LogFile.h"
#include "server/src/log/LogRoll.h"
#include "support/TempHome.h"

extern char** environ;

namespace {

// The whole content of a gzip file, read back with zlib.
std::string Gunzip(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return "<not readable>";
  std::string out;
  char buffer[4096];
  int n;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  gzclose(in);
  return out;
}

// Exit status of `gzip -t path`: 0 when the system's gzip accepts the file.
int GzipTest(const std::string& path) {
  const char* argv[] = {"gzip", "-t", path.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "gzip", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LogRollTest : public ::testing::Test {
 protected:
  std::string Live() const { return plat::JoinPath(plat::LogDir(), "roll.log"); }
  std::string Slot(int n) const { return LogSlotPath(Live(), n); }
  // Makes archive slot n with a marker as its content (plain text is enough here).
  void PutSlot(int n) const { support::WriteFile(Slot(n), "slot" + std::to_string(n)); }

  support::TempHome home_;
};

// Nibble swap as the log stores it: "AB" CR LF becomes 14 24 D0 A0.
TEST(LogFile, SwapNibbles) {
  std::string bytes = "AB\r\n";
  SwapNibbles(bytes);
  EXPECT_EQ(bytes, "\x14\x24\xD0\xA0");
  SwapNibbles(bytes);
  EXPECT_EQ(bytes, "AB\r\n");
}

// A block gets one CR LF after it, swapped with it when encoding is on.
TEST_F(LogRollTest, AppendedBlockEndsWithLineBreak) {
  std::string plain = "AB";
  AppendLogBlock({Live(), 5, 1 << 20}, plain, false);
  EXPECT_EQ(support::ReadFile(Live()), "AB\r\n");
  std::string encoded = "AB";
  AppendLogBlock({Live(), 5, 1 << 20}, encoded, true);
  EXPECT_EQ(support::ReadFile(Live()), "AB\r\n\x14\x24\xD0\xA0");
}

// A file exactly at the limit stays; one byte more rolls it into a real gzip archive.
TEST_F(LogRollTest, RollsOnlyPastTheLimit) {
  const std::string block(98, 'a');  // 100 bytes with its line break
  std::string first = block;
  AppendLogBlock({Live(), 5, 100}, first, false);
  EXPECT_TRUE(plat::FileExists(Live()));
  EXPECT_FALSE(plat::FileExists(Slot(1)));
  std::string second = "b";
  AppendLogBlock({Live(), 5, 100}, second, false);
  EXPECT_FALSE(plat::FileExists(Live()));
  EXPECT_EQ(GzipTest(Slot(1)), 0);
  EXPECT_EQ(Gunzip(Slot(1)), block + "\r\nb\r\n");
}

// With every slot taken, slot 1 goes, the others move down and the newest is the last slot.
TEST_F(LogRollTest, FullSlotsShiftDown) {
  for (int n = 1; n <= 4; ++n) PutSlot(n);
  support::WriteFile(Live(), "live");
  RollLogFile(Live(), 5);
  EXPECT_EQ(support::ReadFile(Slot(1)), "slot2");
  EXPECT_EQ(support::ReadFile(Slot(2)), "slot3");
  EXPECT_EQ(support::ReadFile(Slot(3)), "slot4");
  EXPECT_EQ(Gunzip(Slot(4)), "live");
  EXPECT_FALSE(plat::FileExists(Slot(5)));
  EXPECT_FALSE(plat::FileExists(Live()));
}

// A free slot in the middle is filled and nothing is renamed.
TEST_F(LogRollTest, FreeSlotIsFilledFirst) {
  PutSlot(1);
  PutSlot(3);
  support::WriteFile(Live(), "live");
  RollLogFile(Live(), 5);
  EXPECT_EQ(support::ReadFile(Slot(1)), "slot1");
  EXPECT_EQ(Gunzip(Slot(2)), "live");
  EXPECT_EQ(support::ReadFile(Slot(3)), "slot3");
}

// A count of 1 keeps a single archive, slot 0, replaced at each roll; a slot 1 left from
// earlier is removed.
TEST_F(LogRollTest, CountOneKeepsSlotZero) {
  PutSlot(1);
  support::WriteFile(Live(), "first");
  RollLogFile(Live(), 1);
  support::WriteFile(Live(), "second");
  RollLogFile(Live(), 1);
  EXPECT_EQ(Gunzip(Slot(0)), "second");
  EXPECT_FALSE(plat::FileExists(Slot(1)));
}

// When the archive cannot be made, the live file and every archive stay as they were.
TEST_F(LogRollTest, FailedCompressionKeepsEverything) {
  for (int n = 1; n <= 4; ++n) PutSlot(n);
  support::WriteFile(Live(), "live");
  ASSERT_EQ(::mkdir((Live() + ".gz-part").c_str(), 0700), 0);  // the archive cannot be written
  RollLogFile(Live(), 5);
  EXPECT_EQ(support::ReadFile(Live()), "live");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(support::ReadFile(Slot(n)), "slot" + std::to_string(n));
}

}  // namespace
