/*
 * Exercises the setup engine's helpers for parsing numbers, computing percentages, judging and
 * ordering version names, and deleting or writing files. The number and version tests feed fixed
 * inputs to one function and compare results, sharing no state. The folder tests build real files
 * and links in temporary folders of their own, call the helper, then inspect the disk for both
 * what had to change and what had to stay.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Engine/FolderOps.h"
#include "Engine/SetupState.h"
#include "Engine/VersionName.h"
#include "plat/WinTypes.h"
#include "support/TempHome.h"

TEST(SetupStateTest, NumbersReadAsTheRunTimeReadsThem) {
  // Leading blanks and one sign are accepted, and reading stops at the first character that is no
  // digit; without digits the result is 0. 4294967298 is 2^32 + 2, so a 32-bit result would show
  // up as 2. 18446744073709551616 is 2^64, which would wrap to 0 in unsigned 64-bit arithmetic.
  const std::pair<const wchar_t*, std::int64_t> cases[] = {
      {L"42", 42},          {L"  -17", -17},  {L"+8x", 8},
      {L"abc", 0},          {L"", 0},         {L"-", 0},
      {L"4294967298", 4294967298LL},          {L"99999999999999999999", INT64_MAX},
      {L"-99999999999999999999", INT64_MIN},
      // past the 64 bits of the digits read so far: still saturated, never wrapped
      {L"18446744073709551616", INT64_MAX},   {L"20000000000000000000", INT64_MAX},
      {L"-20000000000000000000", INT64_MIN},  {L"9223372036854775807", INT64_MAX},
      {L"-9223372036854775808", INT64_MIN},   {L"9223372036854775808", INT64_MAX},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt64(text), value) << text;
}

TEST(SetupStateTest, PercentTruncatesAndNeverDividesByZero) {
  EXPECT_EQ(PercentOf(30, 120), 25);
  EXPECT_EQ(PercentOf(1, 3), 33);
  // -100 / 3 is cut toward zero, to -33; rounding down would give -34.
  EXPECT_EQ(PercentOf(-1, 3), -33);
  EXPECT_EQ(PercentOf(5, 0), 0);
  EXPECT_EQ(PercentOf(5, -3), 0);
  EXPECT_EQ(PercentOf(INT64_MAX, INT64_MAX), 100) << "no overflow in Pos * 100";
}

TEST(VersionNameTest, VersionFolderNames) {
  // A trailing dot adds no empty last part.
  for (const wchar_t* name : {L"1.1.0.33", L"2.0.0.1.7", L"0.0.0.0", L"1.1.0.3."}) EXPECT_TRUE(IsVersionFolderName(name)) << name;
  // A name needs four or five parts, each a plain number without sign or leading zero. "1.1.0."
  // fails because its final dot adds no part, leaving three.
  for (const wchar_t* name : {L"1.1.0", L"1.01.0.3", L"1.+1.0.3", L"1..0.3", L"1.1.0.33a", L"Orvanemgr", L"1.1.0.",
                              L"1.2.3.4.5.6", L""})
    EXPECT_FALSE(IsVersionFolderName(name)) << name;
}

// Versions compare as numbers part by part, never as text.
TEST(VersionNameTest, VersionsCompareAsNumbers) {
  EXPECT_GT(CompareVersions(L"1.1.0.100", L"1.1.0.33"), 0);
  EXPECT_LT(CompareVersions(L"1.1.0.4", L"1.1.0.33"), 0);
  EXPECT_EQ(CompareVersions(L"1.1.0.33", L"1.1.0.33"), 0);
  // Parts that are absent count as 0, so the shorter name is equal here.
  EXPECT_EQ(CompareVersions(L"1.2", L"1.2.0.0"), 0);
  EXPECT_GT(CompareVersions(L"10.0", L"9.9.9.9"), 0);
  EXPECT_LT(CompareVersions(L"", L"0.0.0.1"), 0);
}

// The clean-up removes a tree without ever following a link out of it, and refuses paths
// that name no folder of its own.
TEST(FolderOpsTest, CleanFolderNeverFollowsLinks) {
  support::TempDir root;
  const std::string outside = root.File("outside");
  std::filesystem::create_directories(outside + "/keep");
  support::WriteFile(outside + "/keep/precious", "data");
  const std::string work = root.File("work");
  std::filesystem::create_directories(work + "/a/b");
  support::WriteFile(work + "/a/b/file", "x");
  std::filesystem::create_directory_symlink(outside, work + "/a/link");
  std::filesystem::create_symlink(outside + "/keep/precious", work + "/filelink");

  EXPECT_TRUE(CleanFolder(work));
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_EQ(support::ReadFile(outside + "/keep/precious"), "data");

  std::filesystem::create_directory_symlink(outside, root.File("alias"));
  EXPECT_FALSE(CleanFolder(root.File("alias"))) << "a link as the folder itself is refused";
  EXPECT_TRUE(std::filesystem::exists(outside + "/keep/precious"));
  // "/tmp/../tmp" leads to an existing folder, yet its dot parts alone are enough for a refusal.
  for (const char* path : {"", "/", "//", "relative/dir", "/tmp/../tmp", "/tmp/./x"}) EXPECT_FALSE(CleanFolder(path)) << path;
  EXPECT_TRUE(CleanFolder(root.File("missing"))) << "nothing to clean";
}

// A resource is written to a new file: an existing file or a link at the name is left
// alone and the name gets numbers before its extension.
TEST(FolderOpsTest, ExtractNeverReusesWhatIsThere) {
  support::TempDir dir;
  support::TempDir elsewhere;
  support::WriteFile(dir.File("OrvanemgrSetup1.exe"), "old");
  // The link dangles: a plain existence check, which follows links, would report the name as free,
  // and opening it for creation would make the file in the other folder.
  std::filesystem::create_symlink(elsewhere.File("target"), dir.File("skin.dat"));

  std::string path = dir.File("OrvanemgrSetup1.exe");
  // The path is also an output: on success it holds the name really used, so later checks must
  // read it afterwards.
  ASSERT_TRUE(ExtractResourceToFile(path, "new", 3, true));
  EXPECT_NE(path, dir.File("OrvanemgrSetup1.exe"));
  EXPECT_TRUE(path.starts_with(dir.File("OrvanemgrSetup1"))) << path;
  EXPECT_TRUE(path.ends_with(".exe")) << path;
  EXPECT_EQ(support::ReadFile(path), "new");
  EXPECT_EQ(support::ReadFile(dir.File("OrvanemgrSetup1.exe")), "old");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_exec, std::filesystem::perms::owner_exec);
  EXPECT_EQ(LastWriteError(), plat::ERROR_SUCCESS);

  std::string linked = dir.File("skin.dat");
  ASSERT_TRUE(ExtractResourceToFile(linked, "s", 1, false));
  EXPECT_NE(linked, dir.File("skin.dat"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.File("target"))) << "the link was not followed";

  std::string missing = dir.File("no/such/folder/file");
  // Missing parent folders are not created; the write fails and leaves an error code.
  EXPECT_FALSE(ExtractResourceToFile(missing, "s", 1, false));
  EXPECT_NE(LastWriteError(), plat::ERROR_SUCCESS);
}
